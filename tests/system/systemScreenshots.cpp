// Takes the screenshots of the system, reset and firmware dialogs looked at
// before landing changes to them, in one language.
// Run under Xvfb: xvfb-run -a system_screenshots <dir> <zh_CN|zh_TW|EN>

#include "about_dialog.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "firmware_update_dialog.h"
#include "linkFixture.h"
#include "rem_delay_dialog.h"
#include "reset_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QTest>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList cjk{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
    QFile sheet(QStringLiteral(":/qss/m_widget.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("zh_CN");
    QTranslator translator;
    if (translator.load(QStringLiteral(":translations/%1.qm").arg(language)))
        QCoreApplication::installTranslator(&translator);

    std::unique_ptr<MessageModel> model = LinkFixture::connectedModel();
    if (!model)
        return 1;
    System &system = *model->m_system;
    system = Records::factorySystem();
    system.Remoutdelay = 35;
    system.HighVOL = 80;
    system.BTVOL = 55;
    system.CoaxialVOL = 100;
    system.PlayerVOL = 20;
    system.Sourbit = 0x6B;
    system.Bootsource = 3;
    system.noisegateT = 3;
    QFont textFont(QStringLiteral("Microsoft YaHei"), 10);
    QFont titleFont(QStringLiteral("Microsoft YaHei"), 16);
    bool autoConnect = true;

    const struct {
        const char *file;
        QString title;
        std::function<QDialog *()> make;
    } dialogs[] = {
        {"source-volume", QObject::tr("音源音量"), [&] { return new audio_source_volume_dialog(titleFont, model.get()); }},
        {"custom-source", QObject::tr("自定义音源"), [&] { return new custom_audio_source_dialog(textFont, model.get()); }},
        {"boot-source", QObject::tr("开机默认音源"), [&] { return new default_audio_source_dialog(textFont, model.get()); }},
        {"about", QObject::tr("关于"), [&] { return new about_dialog(model.get()); }},
        {"advanced", QObject::tr("高级"), [&] { return new advanced_dialog(titleFont, textFont, model.get()); }},
        {"remote-delay", QObject::tr("开机延时"), [&] { return new rem_delay_dialog(textFont, model.get()); }},
        {"reset", QObject::tr("通道类型重置"), [&] { return new reset_dialog; }},
        {"firmware", QObject::tr("设备固件更新"), [&] {
             auto *d = new firmware_update_dialog(model.get(), &autoConnect);
             d->progressBar->setValue(42);
             return d;
         }},
    };
    bool ok = true;
    for (const auto &entry : dialogs) {
        QDialog *dialog = entry.make();
        dialog->setWindowTitle(entry.title);
        dialog->show();
        QTest::qWait(200);
        ok = dialog->grab().save(dir.filePath(QStringLiteral("%1-%2.png").arg(entry.file, language))) && ok;
        delete dialog;
    }
    return ok ? 0 : 1;
}
