// The compiled-in resources: style sheet, pictures, icon font, Qt
// configuration and translations.
#include "warningguard.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {

// Style-sheet warnings collected while the handler is installed. The handler that was installed
// before is kept so calls can be passed on and the handler restored later.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // Only warnings and critical messages mentioning a style sheet are kept. Every message is
    // still passed on to the earlier handler.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && msg.contains("stylesheet", Qt::CaseInsensitive))
        g_warnings << msg;
    if (g_previous)
        g_previous(type, context, msg);
}

QString readResource(const QString& path)
{
    QFile f(path);
    // A resource that cannot be opened gives an empty string, which the caller's size check then
    // rejects.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// One message from a .ts file. finished is true only when the translation element has no type
// attribute.
struct TsMessage {
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;
};

// The singular messages of a .ts file.
QList<TsMessage> messages(const QString& tsPath)
{
    QList<TsMessage> out;
    QFile f(tsPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    QString context;
    TsMessage m;
    bool usable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The current context comes from the most recent name element and is copied into each
        // message that follows it.
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Source and comment are reset for each message, so a message without a comment does
            // not inherit the previous one's.
            m = TsMessage{context, {}, {}, {}, false};
            // Messages with plural forms are marked unusable and are never added to the result.
            usable = xml.attributes().value("numerus") != QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            m.finished = xml.attributes().value("type").isEmpty();
            m.translation = xml.readElementText();
            // A message is added when its translation element is read, carrying the source and
            // comment gathered before it.
            if (usable)
                out << m;
        }
    }
    return out;
}

// What lrelease compiles.
QList<TsMessage> finishedMessages(const QString& tsPath)
{
    QList<TsMessage> out;
    for (const TsMessage& m : messages(tsPath))
        if (m.finished && !m.translation.isEmpty())
            out << m;
    return out;
}

bool hasChinese(const QString& text)
{
    // Compiled once. \p{Han} matches any Han character, so both simplified and traditional
    // characters count.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void styleSheetParsesAndEveryUrlResolves()
    {
        const QString qss = readResource(":/qss/m_widget.qss");
        // A floor on the sheet's length, so a missing or truncated resource fails here rather than
        // passing with few URLs.
        QVERIFY(qss.size() > 1000);

        const QRegularExpression url(R"(url\(\s*([^)\s]+)\s*\))");
        int urls = 0;
        for (auto it = url.globalMatch(qss); it.hasNext();) {
            const QString path = it.next().captured(1);
            // Each URL must be a compiled-in resource path and must decode as an image.
            QVERIFY2(path.startsWith(":/"), qPrintable(path));
            QVERIFY2(!QImage(path).isNull(), qPrintable("missing picture " + path));
            ++urls;
        }
        QVERIFY(urls > 0);

        // The parser reports a bad sheet only when it polishes a widget.
        g_warnings.clear();
        // The collecting handler is installed only around the polish, and the earlier one is kept
        // for restoring.
        g_previous = qInstallMessageHandler(collectWarnings);
        qApp->setStyleSheet(qss);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* b = new QPushButton("CH1", &w);
        // The button carries a dynamic property, so sheet rules that select on it are applied as
        // well.
        b->setProperty("type", "channel");
        layout->addWidget(b);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Grabbing forces the widget to paint, which makes the style sheet be applied to it.
        w.grab();
        // The handler and the sheet are restored before the check, so a failing check does not
        // leave them in place for later tests.
        qInstallMessageHandler(g_previous);
        qApp->setStyleSheet(QString());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }

    void namedPicturesLoad_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = {
            ":/Picture/StartLogo.png", ":/Picture/about.png", ":/Picture/CH_Main_background.png",
            ":/Picture/logo.ico", ":/Picture/indexTop.png", ":/Picture/modelNumber.png",
            ":/Picture/delay.png",
            // the music browser names its item icons without the slash
            ":Picture/file.png", ":Picture/file2.png",
            ":/Picture/car/car.png", ":/Picture/car/carMax.png", ":/Picture/car/DelayNormal.png",
            ":/Picture/car/DelaySele.png", ":/Picture/car/Delay_unit_Normal.png",
            ":/Picture/car/Delay_unit_Focus.png", ":/Picture/car/Delay_unit_Sel.png",
            ":/Picture/PushButton/MinNormal.png", ":/Picture/PushButton/MinFocus.png",
            ":/Picture/PushButton/MaxNormal.png", ":/Picture/PushButton/MaxFocus.png",
            ":/Picture/PushButton/CloseNormal.png", ":/Picture/PushButton/CloseFocus.png",
            ":/Picture/PushButton/CH_Norma.png", ":/Picture/PushButton/CH_Hover.png",
            ":/Picture/PushButton/CH_Focu.png", ":/Picture/PushButton/checked.png",
            ":/Picture/PushButton/NoEQBYNormal.png", ":/Picture/PushButton/NoEQBYFocus.png",
            ":/Picture/PushButton/SelEQBYFocus.png",
            ":/Picture/ComboBox/ComxBox.png", ":/Picture/ComboBox/ComxBoxSele.png",
        };
        for (const QString& p : paths)
            QTest::newRow(qPrintable(p)) << p;
        // Speaker pictures are named by base name under car/trumpet, and each one becomes its own
        // row.
        const QStringList trumpets = {
            "L_Hi_Nor", "L_Hi_SEL", "R_Hi_Nor", "R_Hi_SEL", "L_Cen_Nor", "L_Cen_SEL",
            "R_Cen_Nor", "R_Cen_SEL", "L_SUB_Nor", "L_SUB_SEL", "R_SUB_Nor", "R_SUB_SEL",
            "L_Full_Normal", "L_Full_Focus", "R_Full_Normal", "R_Full_Focus", "Cen_Hi_Nor",
            "Cen_Hi_SEL", "Cen_Cen_Nor", "Cen_Cen_SEL", "Cen_MidHight_Normal",
            "Cen_MidHight_Focus", "SUB_NOR", "SUB_SEL",
        };
        for (const QString& t : trumpets) {
            const QString p = ":/Picture/car/trumpet/" + t + ".png";
            QTest::newRow(qPrintable(p)) << p;
        }
    }

    void namedPicturesLoad()
    {
        QFETCH(QString, path);
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }

    void everyCompiledInPictureLoads()
    {
        int n = 0;
        for (QDirIterator it(":/Picture", {"*.png", "*.ico"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
            ++n;
        }
        // A floor on the count, so an empty resource tree cannot pass.
        QVERIFY(n > 50);
    }

    // Words in a picture show alike in every language: the pictures hold
    // none but the product's name and model, which are not translated.
    void picturesHoldNoWords()
    {
        QStringList words;
        int pictures = 0;
        // The SVG art sources are read, not the compiled-in PNG files.
        for (QDirIterator it(QStringLiteral(QUELMO_ART_DIR "/svg"), {"*.svg"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++pictures;
            QXmlStreamReader svg(&file);
            while (!svg.atEnd()) {
                if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("text"))
                    words << svg.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            QVERIFY2(!svg.hasError(), qPrintable(file.fileName()));
        }
        QVERIFY(pictures > 50);
        words.removeDuplicates();
        words.sort();
        // After duplicates are removed and the list is sorted, exactly these two strings may
        // remain.
        QCOMPARE(words, (QStringList{QStringLiteral("10-CH DSP"), QStringLiteral("Quelmo")}));
    }

    void iconFontHoldsEveryGlyph()
    {
        // The font must register from the resource and report at least one family.
        const int id = QFontDatabase::addApplicationFont(":/Picture/iconFont.ttf");
        QVERIFY(id != -1);
        QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());

        QFile f(":/Picture/iconFont.ttf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The same bytes are loaded as a raw font at pixel size 18 so its outlines can be
        // measured.
        const QRawFont raw(f.readAll(), 18);
        QVERIFY(raw.isValid());
        // sound on, muted, refresh, back, link
        for (const uint code : {0xE600u, 0xE747u, 0xE7CBu, 0xE61Au, 0xE6BCu}) {
            const QString text(QChar(static_cast<ushort>(code)));
            QVERIFY2(raw.supportsCharacter(QChar(static_cast<ushort>(code))), qPrintable(QString::number(code, 16)));
            const auto glyphs = raw.glyphIndexesForString(text);
            QCOMPARE(glyphs.size(), 1);
            const QRectF box = raw.pathForGlyph(glyphs.first()).boundingRect();
            // Each glyph's outline must exceed 8 pixels in both directions at size 18, so an empty
            // or tiny placeholder glyph fails.
            QVERIFY2(box.width() > 8 && box.height() > 8, qPrintable(QString::number(code, 16)));
        }
    }

    void qtConfigurationAsGiven()
    {
        const QString conf = readResource(":/qt/etc/qt.conf");
        QVERIFY(conf.contains("[Platforms]"));
        QVERIFY(conf.contains("WindowsArguments = dpiawareness=0"));
    }

    void translationsLoadAndTranslate_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Simplified Chinese") << "zh_CN";
        QTest::newRow("Traditional Chinese") << "zh_TW";
        QTest::newRow("English") << "EN";
    }

    void translationsLoadAndTranslate()
    {
        QFETCH(QString, lang);
        QTranslator tr;
        // the window manager loads them by this form of the path
        QVERIFY(tr.load(":translations/" + lang + ".qm"));

        // one sample per context: its first finished message
        QSet<QString> seen;
        // Samples are read from the .ts source, limited to the finished, non-empty messages
        // returned by finishedMessages.
        for (const TsMessage& m : finishedMessages(QUELMO_TS_DIR "/" + lang + ".ts")) {
            if (seen.contains(m.context))
                continue;
            seen.insert(m.context);
            // Context, source and, when present, comment form the lookup. The result must equal
            // the translation stored in the .ts file.
            const QString got = tr.translate(m.context.toUtf8(), m.source.toUtf8(),
                                             m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData());
            QCOMPARE(got, m.translation);
        }
    }

    // A Chinese text without a translation shows as Chinese in the other
    // two languages; one translated into English must hold no Chinese.
    void everyChineseTextIsTranslated_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Traditional Chinese") << "zh_TW";
        QTest::newRow("English") << "EN";
    }

    void everyChineseTextIsTranslated()
    {
        QFETCH(QString, lang);
        // All singular messages are read, unfinished ones included, so an unfinished message
        // counts as missing.
        const QList<TsMessage> all = messages(QUELMO_TS_DIR "/" + lang + ".ts");
        QVERIFY(!all.isEmpty());
        QStringList missing;
        for (const TsMessage& m : all) {
            if (!hasChinese(m.source))
                continue;
            // For English, a translation that still contains Han characters counts as missing. For
            // Traditional Chinese, any finished, non-empty translation is accepted.
            if (!m.finished || m.translation.isEmpty() || (lang == QLatin1String("EN") && hasChinese(m.translation)))
                missing << m.context + QLatin1String(": ") + m.source;
        }
        // Every missing entry is listed as context and source, so one run reports them all.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
