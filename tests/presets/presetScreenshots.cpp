// Takes the screenshots of the preset dialogs looked at before landing
// changes to them, in one language.
// Run under Xvfb: xvfb-run -a preset_screenshots <dir> <zh_CN|zh_TW|EN>

#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "customprogressdialog.h"
#include "linkFixture.h"
#include "deviceEditor.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTranslator>

#include <cstring>

// Writes preset-save, preset-recall and group-name PNGs, each suffixed with the language, into the
// folder given first (else the current one), translated into the language given second (zh_CN by
// default). Returns 1 when the simulated link cannot be made or any PNG fails to save.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("zh_CN");
    QTranslator translator;
    // With no matching translation file nothing is installed, and the dialogs show their
    // untranslated source texts.
    if (translator.load(QStringLiteral(":translations/%1.qm").arg(language)))
        QCoreApplication::installTranslator(&translator);

    std::unique_ptr<MessageModel> model = LinkFixture::connectedModel();
    if (!model)
        return 1;
    // Group 2 is made current and groups 2 and 5 get names, so the dialogs show a selected button
    // and both a Latin and a Han name.
    model->m_system->SEffect = 2;
    std::memcpy(Records::groupName(*model->m_system, 2), "Rock", 4);
    std::memcpy(Records::groupName(*model->m_system, 5), "\xb5\xcd\xd2\xf4", 4); // "低音" in GBK
    DeviceEditor editor(model.get());

    // Shows the widget, gives it 200 ms to lay out and paint, then saves its grab as
    // "<name>-<language>.png" and returns whether the save worked.
    const auto shoot = [&](QWidget *widget, const char *name) {
        widget->show();
        QTest::qWait(200);
        return widget->grab().save(dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), language)));
    };
    bool ok = true;
    auto *save = new sound_effect_save_dialog(&editor);
    save->setWindowTitle(QCoreApplication::translate("m_widget", "音效保存"));
    save->UpdateData();
    ok = shoot(save, "preset-save") && ok;
    auto *call = new sound_effect_call_dialog(&editor);
    call->setWindowTitle(QCoreApplication::translate("m_widget", "音效调用"));
    call->UpdateData();
    ok = shoot(call, "preset-recall") && ok;
    // The name prompt is shown with the default name of group 3 filled in.
    UserGroupNameDialog prompt;
    prompt.setName(QCoreApplication::translate("PresetGroupButtons", "音效%1").arg(3));
    ok = shoot(&prompt, "group-name") && ok;
    delete save;
    delete call;
    return ok ? 0 : 1;
}
