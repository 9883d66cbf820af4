<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AllPassDialog</name>
    <message>
        <source>AllPassDialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全通滤波器:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一阶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二阶</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CarPicture</name>
    <message>
        <source>厘米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英寸</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelStrip</name>
    <message>
        <source>全通</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>独奏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CrossoverEditor</name>
    <message>
        <source>高通</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低通</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜率</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceOperations</name>
    <message>
        <source>设备停止应答，最近的更改可能未到达设备。请检查连接，然后重新连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效“%1”已保存，但不含 %2：这些通道的设置未能从设备读取。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未包括：%1。工具未能从设备读取这些设置，没有向设备发送对它们的修改。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备中可能混有新旧设置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取设备设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联调复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道类型设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备中的音效“%1”不完整。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效调用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多组音效导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件未保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称更改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称可能未更改。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备可能未恢复出厂设置，窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次读取中完成 %2 次后断开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次写入中完成 %2 次后断开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次读取中完成 %2 次后停止应答。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次写入中完成 %2 次后停止应答，最后的更改可能未到达设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：切换语言时 %3 次读取中只完成了 %2 次。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1已中断：切换语言时 %3 次写入中只完成了 %2 次，其余的未发送。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：以下记录未能从设备读取：%2。在重新读取之前，工具不知道它们的设置，也不会向设备发送对它们的修改。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作期间输出已静音：设备重新连接之前输出保持静音，重新连接后工具会恢复原来的静音设置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置已中断：设备在确认恢复出厂设置之前断开，可能已恢复出厂设置，也可能没有。窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置已中断：设备在确认恢复出厂设置之前停止应答，可能已恢复出厂设置，也可能没有。窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已恢复出厂设置，但随后读取其设置时断开（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已恢复出厂设置，但随后读取其设置时停止应答（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EqModeControls</name>
    <message>
        <source>图示均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定参量均衡转为图示均衡？
（所有设置将会丢失）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定图示均衡转为参量均衡？
（所有设置将会丢失）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否恢复所有EQ的初始值？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputEq_Dialog</name>
    <message>
        <source>取消联调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入灵敏度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>厘米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增益</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Link_dialog</name>
    <message>
        <source>Link_dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择复制通道基准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从左复制到右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>从右复制到左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KORVUN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>混音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低通</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高通</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时组</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>厘米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英寸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图示均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowManager</name>
    <message>
        <source>车载音频 DSP 配置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaskLayer</name>
    <message>
        <source>MaskLayer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据已加密</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetGroupButtons</name>
    <message>
        <source>音效%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未连接，请先连接设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否删除本组音效数据？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左中频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左中高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左中低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左全频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右中频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右中高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右中低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右全频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后左高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后左低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后左全频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后右高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后右低频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后右全频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中置高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中置中频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中置中高频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左超低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右超低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光纤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同轴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宁克锐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巴特沃斯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleEdits</name>
    <message>
        <source>%1 的设置未能从设备读取，此更改未发送。请重新连接设备，读取成功后即可编辑。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统块 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstanceLock</name>
    <message>
        <source>没有权限创建锁文件 %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建锁文件 %1：文件夹不存在、已满或不可写。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁文件 %1 的位置上是一个文件夹，无法创建锁文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁文件 %1 的位置上不是普通文件，无法创建锁文件。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingletonApplication</name>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该应用程序已在运行。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpeakerTypes</name>
    <message>
        <source>前置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>后右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超低</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>音效调用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>混音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserGroupNameDialog</name>
    <message>
        <source>UserGroupNameDialog</source>
        <translation>用户组名</translation>
    </message>
    <message>
        <source>用户组名:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组名不能含有字符“%1”，请换用其他字符。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VirtualFileBrowser</name>
    <message>
        <source>文件加载 %p%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件浏览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否更新歌曲列表?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>about_dialog</name>
    <message>
        <source>软件版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新期间请勿断开设备或关闭电源。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>advanced_dialog</name>
    <message>
        <source>系统噪声门限等级:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>等级%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>audio_source_volume_dialog</name>
    <message>
        <source>高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OTG PLAY</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>custom_audio_source_dialog</name>
    <message>
        <source>高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光纤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同轴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>default_audio_source_dialog</name>
    <message>
        <source>开机默认音源:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低电平</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光纤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OTG PLAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>delay_group_dialog</name>
    <message>
        <source>delay_group_dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>厘米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>英寸</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>encryption_dialog</name>
    <message>
        <source>encryption_dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入6位密码！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>firmware_update_dialog</name>
    <message>
        <source>文件浏览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在更新固件,请等待!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否确定恢复出厂设置?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新超时请重试!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备连接失败!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新失败,请重试!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件打开失败,请检查路径是否正确？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件为空,未进行更新!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件读取失败,未进行更新!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件更新完毕!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已断开,固件更新失败!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否恢复出厂设置?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未连接,无法恢复出厂设置!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未设置恢复出厂设置所需的校验字节(FactoryResetKey),无法恢复出厂设置!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是普通文件,未进行更新!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件文件大于 16 MB,不是固件,未进行更新!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是固件文件(.dsp 或 .contr),未进行更新!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>m_PushButton</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否直通所有均衡?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否恢复所有均衡?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>m_slider_control</name>
    <message>
        <source>m_slider_control</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>m_widget</name>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已接入，但当前用户没有访问权限。
请以管理员身份安装 udev 规则（见 README：packaging/60-quelmo.rules），然后重新插拔设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接到设备!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解密</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加密</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码错误！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未连接，无法加密！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未能从设备读取密码设置，无法加密！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码不能全为0！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>混音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未连接，无法解密！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道类型重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效调用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延时组</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增益</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先解锁。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已断开，最近的 %1 项更改可能未到达设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所连接的设备不是本工具配置的型号（设备版本：“%1”）。工具没有读取或更改它的设置，窗口中的通道显示为未知，直到读取到正确的设备。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码必须是6位数字！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换语言时，最近的 %1 项更改可能未到达设备。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>remixing_dialog</name>
    <message>
        <source>remixing_dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>reset_dialog</name>
    <message>
        <source>reset_dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否清空通道类型?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sound_effect_call_dialog</name>
    <message>
        <source>设备导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电脑导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DSP 文件 (*.dspSingle *.dspAll)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法识别文件“%1”的类型。
请选择 .dspSingle 或 .dspAll 音效文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件大于 16 MB，不是音效文件，未导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”不是普通文件，未导入。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sound_effect_save_dialog</name>
    <message>
        <source>保存到设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存到电脑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多组音效文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单组音效文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备连接已断开。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存窗口已关闭。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件“%1”已存在，是否替换？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备的应答与请求不符。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多组音效文件未保存：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单组音效文件未保存：%1 的设置未能从设备读取。请重新连接设备后再保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存文件“%1”：%2
原有文件未被改动。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
