<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AllPassDialog</name>
    <message>
        <source>AllPassDialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全通滤波器:</source>
        <translation>AllPassFilter:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>一阶</source>
        <translation>1st Order</translation>
    </message>
    <message>
        <source>二阶</source>
        <translation>2nd Order</translation>
    </message>
</context>
<context>
    <name>CarPicture</name>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
</context>
<context>
    <name>ChannelStrip</name>
    <message>
        <source>全通</source>
        <translation>AllPass</translation>
    </message>
    <message>
        <source>独奏</source>
        <translation>solo</translation>
    </message>
</context>
<context>
    <name>CrossoverEditor</name>
    <message>
        <source>高通</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>斜率</source>
        <translation>Oct</translation>
    </message>
</context>
<context>
    <name>DeviceOperations</name>
    <message>
        <source>设备停止应答，最近的更改可能未到达设备。请检查连接，然后重新连接。</source>
        <translation>The device stopped answering; the last changes may not have reached it. Check the connection and connect again.</translation>
    </message>
    <message>
        <source>音效“%1”已保存，但不含 %2：这些通道的设置未能从设备读取。</source>
        <translation>The group “%1” was stored without %2: their settings could not be read from the device.</translation>
    </message>
    <message>
        <source>未包括：%1。工具未能从设备读取这些设置，没有向设备发送对它们的修改。</source>
        <translation>Left out: %1. The tool could not read these settings from the device and sent no changes to them.</translation>
    </message>
    <message>
        <source>设备中可能混有新旧设置。</source>
        <translation>It may hold a mix of old and new settings.</translation>
    </message>
    <message>
        <source>读取设备设置</source>
        <translation>Reading the device&apos;s settings</translation>
    </message>
    <message>
        <source>窗口显示的设置可能与设备不符。</source>
        <translation>The window may not show what the device holds.</translation>
    </message>
    <message>
        <source>联调复制</source>
        <translation>Channel copy</translation>
    </message>
    <message>
        <source>通道类型设置</source>
        <translation>Channel type change</translation>
    </message>
    <message>
        <source>音效导入</source>
        <translation>Preset import</translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation>Group save</translation>
    </message>
    <message>
        <source>设备中的音效“%1”不完整。</source>
        <translation>The group “%1” on the device is incomplete.</translation>
    </message>
    <message>
        <source>音效调用</source>
        <translation>Group recall</translation>
    </message>
    <message>
        <source>多组音效导出</source>
        <translation>Preset export</translation>
    </message>
    <message>
        <source>文件未保存。</source>
        <translation>The file was not saved.</translation>
    </message>
    <message>
        <source>音效名称更改</source>
        <translation>Group name change</translation>
    </message>
    <message>
        <source>音效名称可能未更改。</source>
        <translation>The group&apos;s name may not have changed.</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>设备可能未恢复出厂设置，窗口显示的设置可能与设备不符。</source>
        <translation>The device may not have been reset, and the window may not show what it holds.</translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次读取中完成 %2 次后断开。</source>
        <translation>%1 stopped: the device was disconnected after %2 of %3 reads.</translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次写入中完成 %2 次后断开。</source>
        <translation>%1 stopped: the device was disconnected after %2 of %3 writes.</translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次读取中完成 %2 次后停止应答。</source>
        <translation>%1 stopped: the device stopped answering after %2 of %3 reads.</translation>
    </message>
    <message>
        <source>%1已中断：设备在 %3 次写入中完成 %2 次后停止应答，最后的更改可能未到达设备。</source>
        <translation>%1 stopped: the device stopped answering after %2 of %3 writes; the last changes may not have reached it.</translation>
    </message>
    <message>
        <source>%1已中断：切换语言时 %3 次读取中只完成了 %2 次。</source>
        <translation>%1 stopped: the language was switched after %2 of %3 reads.</translation>
    </message>
    <message>
        <source>%1已中断：切换语言时 %3 次写入中只完成了 %2 次，其余的未发送。</source>
        <translation>%1 stopped: the language was switched after %2 of %3 writes; the rest were not sent.</translation>
    </message>
    <message>
        <source>%1：以下记录未能从设备读取：%2。在重新读取之前，工具不知道它们的设置，也不会向设备发送对它们的修改。</source>
        <translation>%1: these could not be read from the device: %2. Until they are read again, the tool does not know their settings and sends no changes of them to the device.</translation>
    </message>
    <message>
        <source>操作期间输出已静音：设备重新连接之前输出保持静音，重新连接后工具会恢复原来的静音设置。</source>
        <translation>The outputs were muted for it and stay muted until the device is connected again; the tool then restores the main mute as it was.</translation>
    </message>
    <message>
        <source>恢复出厂设置已中断：设备在确认恢复出厂设置之前断开，可能已恢复出厂设置，也可能没有。窗口显示的设置可能与设备不符。</source>
        <translation>The factory reset was interrupted: the device was disconnected before it confirmed the reset, so it may or may not have been reset. The settings shown may differ from the device&apos;s.</translation>
    </message>
    <message>
        <source>恢复出厂设置已中断：设备在确认恢复出厂设置之前停止应答，可能已恢复出厂设置，也可能没有。窗口显示的设置可能与设备不符。</source>
        <translation>The factory reset was interrupted: the device stopped answering before it confirmed the reset, so it may or may not have been reset. The settings shown may differ from the device&apos;s.</translation>
    </message>
    <message>
        <source>设备已恢复出厂设置，但随后读取其设置时断开（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。</source>
        <translation>The device was reset to its factory settings, but was disconnected while its settings were read back (%1 of %2 reads done). The settings shown may differ from the device&apos;s.</translation>
    </message>
    <message>
        <source>设备已恢复出厂设置，但随后读取其设置时停止应答（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。</source>
        <translation>The device was reset to its factory settings, but stopped answering while its settings were read back (%1 of %2 reads done). The settings shown may differ from the device&apos;s.</translation>
    </message>
</context>
<context>
    <name>EqModeControls</name>
    <message>
        <source>图示均衡</source>
        <translation>G.EQ Mode</translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation>P.EQ Mode</translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>确定参量均衡转为图示均衡？
（所有设置将会丢失）</source>
        <translation>Are you sure you want to switch from Parametric EQ to Graphic EQ?
(All settings will be lost)</translation>
    </message>
    <message>
        <source>确定图示均衡转为参量均衡？
（所有设置将会丢失）</source>
        <translation>Are you sure you want to switch from Graphic EQ to Parametric EQ?
(All settings will be lost)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是否恢复所有EQ的初始值？</source>
        <translation>Reset all EQ to their initial values?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>InputEq_Dialog</name>
    <message>
        <source>取消联调</source>
        <translation>Cancel joint debugging</translation>
    </message>
    <message>
        <source>取消全部</source>
        <translation>Cancel all</translation>
    </message>
    <message>
        <source>高电平%1</source>
        <translation>High Level%1</translation>
    </message>
    <message>
        <source>输入灵敏度</source>
        <translation>Input sensitivity</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>dB</translation>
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
        <translation>Select the channel to copy from</translation>
    </message>
    <message>
        <source>从左复制到右</source>
        <translation>Copy from left to right</translation>
    </message>
    <message>
        <source>从右复制到左</source>
        <translation>Copy from right to left</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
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
        <translation>Not connected</translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation>VOL:</translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation>InPut:</translation>
    </message>
    <message>
        <source>KORVUN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>斜率</source>
        <translation>Oct</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>延时组</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation>P.EQ Mode</translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>图示均衡</source>
        <translation>G.EQ Mode</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
</context>
<context>
    <name>MainWindowManager</name>
    <message>
        <source>车载音频 DSP 配置</source>
        <translation>Car audio DSP configuration</translation>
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
        <translation>Data is encrypted</translation>
    </message>
</context>
<context>
    <name>PresetGroupButtons</name>
    <message>
        <source>音效%1</source>
        <translation>Sound%1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>prompt</translation>
    </message>
    <message>
        <source>设备未连接，请先连接设备。</source>
        <translation>The device is not connected. Connect it first.</translation>
    </message>
    <message>
        <source>是否删除本组音效数据？</source>
        <translation>Delete this set of sound effect data?</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>前左高频</source>
        <translation>FL-Tweeter</translation>
    </message>
    <message>
        <source>前左中频</source>
        <translation>FL-Midrange</translation>
    </message>
    <message>
        <source>前左低频</source>
        <translation>FL-Woofer</translation>
    </message>
    <message>
        <source>前左中高频</source>
        <translation>FL-Midrange Tweeter</translation>
    </message>
    <message>
        <source>前左中低频</source>
        <translation>FL-Midrange Woofer</translation>
    </message>
    <message>
        <source>前左全频</source>
        <translation>FL-Full</translation>
    </message>
    <message>
        <source>前右高频</source>
        <translation>FR-Tweeter</translation>
    </message>
    <message>
        <source>前右中频</source>
        <translation>FR-Midrange</translation>
    </message>
    <message>
        <source>前右低频</source>
        <translation>FR-Woofer</translation>
    </message>
    <message>
        <source>前右中高频</source>
        <translation>FR-Midrange Tweeter</translation>
    </message>
    <message>
        <source>前右中低频</source>
        <translation>FR-Midrange Woofer</translation>
    </message>
    <message>
        <source>前右全频</source>
        <translation>FR-Full</translation>
    </message>
    <message>
        <source>后左高频</source>
        <translation>RL-Tweeter</translation>
    </message>
    <message>
        <source>后左低频</source>
        <translation>RL-Woofer</translation>
    </message>
    <message>
        <source>后左全频</source>
        <translation>RL-Full</translation>
    </message>
    <message>
        <source>后右高频</source>
        <translation>RR-Tweeter</translation>
    </message>
    <message>
        <source>后右低频</source>
        <translation>RR-Woofer</translation>
    </message>
    <message>
        <source>后右全频</source>
        <translation>RR-Full</translation>
    </message>
    <message>
        <source>中置高频</source>
        <translation>C-Tweeter</translation>
    </message>
    <message>
        <source>中置中频</source>
        <translation>C-Midrange</translation>
    </message>
    <message>
        <source>中置中高频</source>
        <translation>C-Midrange Tweeter</translation>
    </message>
    <message>
        <source>左超低</source>
        <translation>L-Subwoofer</translation>
    </message>
    <message>
        <source>右超低</source>
        <translation>R-Subwoofer</translation>
    </message>
    <message>
        <source>超低</source>
        <translation>Subwoofer</translation>
    </message>
    <message>
        <source>高电平1</source>
        <translation>High Level1</translation>
    </message>
    <message>
        <source>高电平2</source>
        <translation>High Level2</translation>
    </message>
    <message>
        <source>高电平3</source>
        <translation>High Level3</translation>
    </message>
    <message>
        <source>高电平4</source>
        <translation>High Level4</translation>
    </message>
    <message>
        <source>高电平5</source>
        <translation>High Level5</translation>
    </message>
    <message>
        <source>高电平6</source>
        <translation>High Level6</translation>
    </message>
    <message>
        <source>高电平7</source>
        <translation>High Level7</translation>
    </message>
    <message>
        <source>高电平8</source>
        <translation>High Level8</translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation>BT-L</translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation>BT-R</translation>
    </message>
    <message>
        <source>数字左</source>
        <translation>Digit-L</translation>
    </message>
    <message>
        <source>数字右</source>
        <translation>Digit-R</translation>
    </message>
    <message>
        <source>播放器左</source>
        <translation>Player-L</translation>
    </message>
    <message>
        <source>播放器右</source>
        <translation>Player-R</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>宁克锐</source>
        <translation>Link_Ril</translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation>Bessel</translation>
    </message>
    <message>
        <source>巴特沃斯</source>
        <translation>Butter_W</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation>Source Volume</translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation>Turn on delay</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>SingleEdits</name>
    <message>
        <source>%1 的设置未能从设备读取，此更改未发送。请重新连接设备，读取成功后即可编辑。</source>
        <translation>The settings of %1 could not be read from the device, so this change was not sent. Reconnect the device; once they have been read they can be edited.</translation>
    </message>
    <message>
        <source>输入%1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>音效名称</source>
        <translation>group names</translation>
    </message>
    <message>
        <source>系统块 %1</source>
        <translation>system block %1</translation>
    </message>
</context>
<context>
    <name>SingleInstanceLock</name>
    <message>
        <source>没有权限创建锁文件 %1。</source>
        <translation>No permission to create the lock file %1.</translation>
    </message>
    <message>
        <source>无法创建锁文件 %1：文件夹不存在、已满或不可写。</source>
        <translation>Cannot create the lock file %1: the folder is missing, full or not writable.</translation>
    </message>
    <message>
        <source>锁文件 %1 的位置上是一个文件夹，无法创建锁文件。</source>
        <translation>A folder stands where the lock file %1 belongs; the lock file cannot be created.</translation>
    </message>
    <message>
        <source>锁文件 %1 的位置上不是普通文件，无法创建锁文件。</source>
        <translation>Something other than a regular file stands where the lock file %1 belongs; the lock file cannot be created.</translation>
    </message>
</context>
<context>
    <name>SingletonApplication</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>该应用程序已在运行。</source>
        <translation>The application is already running.</translation>
    </message>
</context>
<context>
    <name>SpeakerTypes</name>
    <message>
        <source>前置</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>前左</source>
        <translation>FrontLeft</translation>
    </message>
    <message>
        <source>前右</source>
        <translation>FrontRight</translation>
    </message>
    <message>
        <source>后置</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>后左</source>
        <translation>RearLeft</translation>
    </message>
    <message>
        <source>后右</source>
        <translation>RearRight</translation>
    </message>
    <message>
        <source>中置</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>超低</source>
        <translation>Subwoofer</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>音效调用</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation>VOL:</translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation>Input EQ</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation>InPut:</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
</context>
<context>
    <name>UserGroupNameDialog</name>
    <message>
        <source>UserGroupNameDialog</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>用户组名:</source>
        <translation>Group name:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>组名不能含有字符“%1”，请换用其他字符。</source>
        <translation>A group name cannot hold the character &quot;%1&quot;; please use another one.</translation>
    </message>
</context>
<context>
    <name>VirtualFileBrowser</name>
    <message>
        <source>文件加载 %p%</source>
        <translation>File loading %p%</translation>
    </message>
    <message>
        <source>文件浏览</source>
        <translation>File browsing</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>prompt</translation>
    </message>
    <message>
        <source>是否更新歌曲列表?</source>
        <translation>Update the song list?</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>about_dialog</name>
    <message>
        <source>软件版本:</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>设备版本:</source>
        <translation>Device Version:</translation>
    </message>
    <message>
        <source>固件更新期间请勿断开设备或关闭电源。</source>
        <translation>Do not disconnect or switch off the device while its firmware is updated.</translation>
    </message>
</context>
<context>
    <name>advanced_dialog</name>
    <message>
        <source>系统噪声门限等级:</source>
        <translation>Noise gate start threshold</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>等级%1</source>
        <translation>Level %1</translation>
    </message>
</context>
<context>
    <name>audio_source_volume_dialog</name>
    <message>
        <source>高电平</source>
        <translation>High level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digit</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG PLAY</source>
        <translation>OTG PLAY</translation>
    </message>
</context>
<context>
    <name>custom_audio_source_dialog</name>
    <message>
        <source>高电平</source>
        <translation>Hi-level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
</context>
<context>
    <name>default_audio_source_dialog</name>
    <message>
        <source>开机默认音源:</source>
        <translation>Boot Default Source:</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG PLAY</source>
        <translation>OTG PLAY</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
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
        <translation>ms</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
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
        <translation>enter password:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>请输入6位密码！</source>
        <translation>Please enter a 6-digit password!</translation>
    </message>
</context>
<context>
    <name>firmware_update_dialog</name>
    <message>
        <source>文件浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>正在更新固件,请等待!</source>
        <translation>Updating firmware, please wait!</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>是否确定恢复出厂设置?</source>
        <translation>Restore the factory settings?</translation>
    </message>
    <message>
        <source>更新超时请重试!</source>
        <translation>Update timed out, please try again!</translation>
    </message>
    <message>
        <source>设备连接失败!</source>
        <translation>Device connection failed!</translation>
    </message>
    <message>
        <source>固件更新失败,请重试!</source>
        <translation>Firmware update failed, please try again!</translation>
    </message>
    <message>
        <source>文件打开失败,请检查路径是否正确？</source>
        <translation>Failed to open the file, please check if the path is correct?</translation>
    </message>
    <message>
        <source>固件文件为空,未进行更新!</source>
        <translation>The firmware file is empty; nothing was updated!</translation>
    </message>
    <message>
        <source>固件文件读取失败,未进行更新!</source>
        <translation>The firmware file could not be read completely; nothing was updated!</translation>
    </message>
    <message>
        <source>固件更新完毕!</source>
        <translation>Firmware update completed!</translation>
    </message>
    <message>
        <source>设备已断开,固件更新失败!</source>
        <translation>The device was disconnected; the firmware update failed!</translation>
    </message>
    <message>
        <source>是否恢复出厂设置?</source>
        <translation>Do you want to restore factory settings?</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>设备未连接,无法恢复出厂设置!</source>
        <translation>No device is connected; the factory settings cannot be restored!</translation>
    </message>
    <message>
        <source>未设置恢复出厂设置所需的校验字节(FactoryResetKey),无法恢复出厂设置!</source>
        <translation>The guard byte setting the factory reset needs (FactoryResetKey) is not set; the factory settings cannot be restored!</translation>
    </message>
    <message>
        <source>“%1”不是普通文件,未进行更新!</source>
        <translation>&quot;%1&quot; is not a regular file; nothing was updated!</translation>
    </message>
    <message>
        <source>固件文件大于 16 MB,不是固件,未进行更新!</source>
        <translation>The file is larger than 16 MB and is no firmware; nothing was updated!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>“%1”不是固件文件(.dsp 或 .contr),未进行更新!</source>
        <translation>&quot;%1&quot; is not a firmware file (.dsp or .contr); nothing was updated!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>m_PushButton</name>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>是否直通所有均衡?</source>
        <translation>Bypass all EQ?</translation>
    </message>
    <message>
        <source>是否恢复所有均衡?</source>
        <translation>Restore all EQ?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation>Bypass</translation>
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
        <translation>warning</translation>
    </message>
    <message>
        <source>设备已接入，但当前用户没有访问权限。
请以管理员身份安装 udev 规则（见 README：packaging/60-quelmo.rules），然后重新插拔设备。</source>
        <translation>The device is plugged in, but this user may not open it.
Install the udev rule as root (see README: packaging/60-quelmo.rules), then plug the device in again.</translation>
    </message>
    <message>
        <source>无法连接到设备!</source>
        <translation>Unable to connect!</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>解密</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>hint</translation>
    </message>
    <message>
        <source>密码错误！</source>
        <translation>Password error!</translation>
    </message>
    <message>
        <source>设备未连接，无法加密！</source>
        <translation>The device is not connected: the settings cannot be locked!</translation>
    </message>
    <message>
        <source>未能从设备读取密码设置，无法加密！</source>
        <translation>The device&apos;s lock code could not be read: the settings cannot be locked!</translation>
    </message>
    <message>
        <source>密码不能全为0！</source>
        <translation>The code cannot be all zeros!</translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>正在处理</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>设备固件更新</source>
        <translation>Device firmware updates</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation>Source Volume</translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation>Turn on delay</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>设备未连接，无法解密！</source>
        <translation>The device is not connected: the settings cannot be unlocked!</translation>
    </message>
    <message>
        <source>通道类型重置</source>
        <translation>Channel Type</translation>
    </message>
    <message>
        <source>音效调用</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>延时组</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation>Input EQ</translation>
    </message>
    <message>
        <source>请先解锁。</source>
        <translation>Unlock first.</translation>
    </message>
    <message>
        <source>设备已断开，最近的 %1 项更改可能未到达设备。</source>
        <translation>The device was disconnected; the last %1 changes may not have reached it.</translation>
    </message>
    <message>
        <source>所连接的设备不是本工具配置的型号（设备版本：“%1”）。工具没有读取或更改它的设置，窗口中的通道显示为未知，直到读取到正确的设备。</source>
        <translation>The connected device is not the model this tool configures (device version: &quot;%1&quot;). Its settings were neither read nor changed; the channels show as unknown until the right device has been read.</translation>
    </message>
    <message>
        <source>密码必须是6位数字！</source>
        <translation>The code must be exactly 6 digits!</translation>
    </message>
    <message>
        <source>切换语言时，最近的 %1 项更改可能未到达设备。</source>
        <translation>While the language was switched, the last %1 changes may not have reached the device.</translation>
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
        <translation>Clear channel types?</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>sound_effect_call_dialog</name>
    <message>
        <source>设备导出</source>
        <translation>Device Export</translation>
    </message>
    <message>
        <source>电脑导入</source>
        <translation>Computer import</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>import</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>DSP 文件 (*.dspSingle *.dspAll)</source>
        <translation>DSP files (*.dspSingle *.dspAll)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>prompt</translation>
    </message>
    <message>
        <source>无法识别文件“%1”的类型。
请选择 .dspSingle 或 .dspAll 音效文件。</source>
        <translation>The type of the file “%1” is not known.
Choose a .dspSingle or .dspAll preset file.</translation>
    </message>
    <message>
        <source>文件大于 16 MB，不是音效文件，未导入。</source>
        <translation>The file is larger than 16 MB and is no preset file; nothing was imported.</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，未导入。</source>
        <translation>&quot;%1&quot; is not a regular file; nothing was imported.</translation>
    </message>
</context>
<context>
    <name>sound_effect_save_dialog</name>
    <message>
        <source>保存到设备</source>
        <translation>Save to device</translation>
    </message>
    <message>
        <source>保存到电脑</source>
        <translation>Save to computer</translation>
    </message>
    <message>
        <source>多组音效文件</source>
        <translation>Multiple Files</translation>
    </message>
    <message>
        <source>单组音效文件</source>
        <translation>Single File</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>设备连接已断开。</source>
        <translation>The device was disconnected.</translation>
    </message>
    <message>
        <source>保存窗口已关闭。</source>
        <translation>The save window was closed.</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>prompt</translation>
    </message>
    <message>
        <source>文件“%1”已存在，是否替换？</source>
        <translation>The file “%1” exists already. Replace it?</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设备的应答与请求不符。</source>
        <translation>The device&apos;s answers did not match the requests.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>多组音效文件未保存：%1</source>
        <translation>The multiple-group file was not saved: %1</translation>
    </message>
    <message>
        <source>单组音效文件未保存：%1 的设置未能从设备读取。请重新连接设备后再保存。</source>
        <translation>The single-group file was not saved: the settings of %1 could not be read from the device. Connect the device again, then save.</translation>
    </message>
    <message>
        <source>无法保存文件“%1”：%2
原有文件未被改动。</source>
        <translation>Cannot save the file “%1”: %2
An existing file of that name was left as it was.</translation>
    </message>
</context>
</TS>
