// The pictures on a screen scaled by 2: each has a render of twice its
// size, and every place that draws one draws that render, pixel for pixel.
#include "ResizableImageLabel.h"
#include "lookHelpers.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "privateSettings.h"
#include "quelmomain.h"
#include "warningguard.h"

#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSplashScreen>
#include <QtTest>

namespace {

QString twinOf(const QString &path)
{
    QString twin = path;
    return twin.insert(path.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
}

// The twin drawn over black, as a widget of the picture's own size shows it.
QImage expectedOnBlack(const QString &path)
{
    // The twin's ratio is set to 1 so it is painted pixel for pixel onto a canvas of its own pixel
    // size. The result then gets ratio 2 to match a grab on the doubled screen. For example, a
    // 40×20 picture has an 80×40 twin, which becomes an 80×40 image with ratio 2, or 40×20
    // logical.
    QImage twin(twinOf(path));
    twin.setDevicePixelRatio(1);
    QImage out(twin.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    // The painter is a temporary, so painting ends at the end of this statement, before the ratio
    // is changed.
    QPainter(&out).drawImage(0, 0, twin);
    out.setDevicePixelRatio(2);
    return out;
}

QStringList styleSheetPictures()
{
    // Text is gathered from the main style sheet resource and from every .cpp and .ui file under
    // the source tree. Files that fail to open are skipped.
    QStringList texts;
    QFile qss(QStringLiteral(":/qss/m_widget.qss"));
    if (qss.open(QIODevice::ReadOnly))
        texts << QString::fromUtf8(qss.readAll());
    // The forms and dialogs that set style sheets of their own.
    for (QDirIterator it(QStringLiteral(QUELMO_SOURCE_DIR "/src"), {"*.cpp", "*.ui"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile source(it.next());
        if (source.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(source.readAll());
    }
    QStringList paths;
    // Only url(...) references to :/Picture/ resources are taken. Group 1 is the path without
    // spaces or a closing bracket, so "url( :/Picture/about.png )" yields ":/Picture/about.png".
    const QRegularExpression url(QStringLiteral(R"(url\(\s*(:/Picture/[^)\s]+)\s*\))"));
    for (const QString &text : qAsConst(texts))
        for (auto it = url.globalMatch(text); it.hasNext();)
            paths << it.next().captured(1);
    // A picture named in several places gives a single data row.
    paths.removeDuplicates();
    return paths;
}

}

class TestHiDpiPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // The private settings must be usable before any window created by these tests reads them.
        QVERIFY(m_settings.isValid());
        // Every comparison here assumes the doubled scale that main sets before the application
        // exists.
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void everyPictureHasItsTwinOfTwiceTheSize()
    {
        int pictures = 0;
        for (QDirIterator it(QStringLiteral(":/Picture"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            // The program icon for menus and desktops; no window draws it.
            if (path.endsWith(QLatin1String("@2x.png")) || path == QLatin1String(":/Picture/logo.png"))
                continue;
            const QImage twin(twinOf(path));
            QVERIFY2(!twin.isNull(), qPrintable(twinOf(path) + " is missing"));
            // The twin must be exactly double in both directions, for example 24×24 with a 48×48
            // twin.
            QCOMPARE(twin.size(), QImage(path).size() * 2);
            ++pictures;
        }
        // A floor on the count, so an empty or unmounted resource tree cannot pass with no
        // pictures checked.
        QVERIFY(pictures > 50);
    }

    void styleSheetsDrawTheTwin_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList paths = styleSheetPictures();
        for (const QString &path : paths)
            QTest::newRow(qPrintable(path.mid(int(strlen(":/Picture/"))))) << path;
        // Two pictures known to appear in style sheets must be found, so a broken pattern or a
        // wrong source folder cannot yield an empty data set.
        QVERIFY(paths.contains(QStringLiteral(":/Picture/car/carMax.png")));
        QVERIFY(paths.contains(QStringLiteral(":/Picture/about.png")));
    }

    void styleSheetsDrawTheTwin()
    {
        QFETCH(QString, path);
        QLabel label;
        // The label's logical size is the picture's own size, so at ratio 2 its grab has the
        // twin's pixel size.
        label.setFixedSize(QImage(path).size());
        // No border and a black background match expectedOnBlack, so transparent pixels compare as
        // black on both sides.
        label.setStyleSheet(QStringLiteral("QLabel { border: none; background: black url(%1) no-repeat top left; }")
                                .arg(path));
        QCOMPARE(label.grab().toImage().convertToFormat(QImage::Format_RGB32), expectedOnBlack(path));
    }

    void titleBarPicturesAreDrawnAtTheScreensPixels()
    {
        m_widget window(3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (ResizableImageLabel *label : {window.ui.Titlelabel, window.ui.Titlelabel_2}) {
            const QPixmap shown = label->pixmap(Qt::ReturnByValue);
            QVERIFY(!shown.isNull());
            QCOMPARE(shown.devicePixelRatio(), 2.0);
            // The shown pixmap may not be wider than the label's device pixels, that is, twice its
            // logical width.
            QVERIFY2(shown.width() <= label->width() * 2, qPrintable(label->objectName()));
        }
    }

    // At the picture's own size the label shows the twin as it is.
    void resizableLabelShowsTheTwinAtItsSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("title") << ":/Picture/indexTop.png";
        QTest::newRow("model") << ":/Picture/modelNumber.png";
    }

    void resizableLabelShowsTheTwinAtItsSize()
    {
        QFETCH(QString, path);
        ResizableImageLabel label;
        label.setPixmap(QPixmap::fromImage(Look::picture(path)));
        // Sized to the picture's logical size, the label has exactly the twin's pixels to fill, so
        // no scaling should take place.
        label.resize(QImage(path).size());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Both sides are converted to premultiplied ARGB, so they are compared pixel for pixel in
        // one format.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(twinOf(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // The boxes take the twice-as-large render of their icon, not a small
    // bitmap doubled.
    void messageBoxIconsAreDrawnAtTheScreensPixels_data()
    {
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("information") << QMessageBox::Information;
        QTest::newRow("warning") << QMessageBox::Warning;
        QTest::newRow("critical") << QMessageBox::Critical;
        QTest::newRow("question") << QMessageBox::Question;
    }

    void messageBoxIconsAreDrawnAtTheScreensPixels()
    {
        QFETCH(QMessageBox::Icon, icon);
        // The icon and the style's metric are read while the look is applied. The application
        // sheet is then cleared before the checks, so a failing check does not leave it set for
        // later tests.
        applyLookAndLocale(*qApp);
        QMessageBox box(icon, QStringLiteral("title"), QStringLiteral("text"), QMessageBox::Ok);
        const QPixmap shown = box.iconPixmap();
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        qApp->setStyleSheet(QString());
        QCOMPARE(box.icon(), icon);
        // The ratio is checked against a bound just under two rather than for equality. The actual
        // value is printed on failure.
        QVERIFY2(shown.devicePixelRatio() > 1.9, qPrintable(QString::number(shown.devicePixelRatio())));
        // The logical width must equal the style's icon size, so at ratio 2 a 64-pixel-wide pixmap
        // must match a metric of 32.
        QCOMPARE(qRound(shown.width() / shown.devicePixelRatio()), size);
    }

    void splashShowsTheTwin()
    {
        // An application-wide filter sees the show event of the splash screen made inside
        // showMainWindow. It returns false so the event carries on as normal. If no splash is
        // shown, ratio stays 0 and the final comparison fails.
        struct SplashWatch : QObject {
            qreal ratio = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    if (auto *splash = qobject_cast<QSplashScreen *>(watched))
                        ratio = splash->pixmap().devicePixelRatio();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        {
            // The manager lives in its own block, so it is destroyed before the filter is removed
            // and before the ratio is checked.
            MainWindowManager manager;
            manager.showMainWindow();
        }
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.ratio, 2.0);
    }

private:
    // Constructed with the test object, so it exists before initTestCase checks it.
    QuelmoTest::PrivateSettings m_settings;
};

int main(int argc, char *argv[])
{
    // The scale factor and both attributes take effect only if set before the QApplication is
    // constructed.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    TestHiDpiPictures test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_hiDpiPictures.moc"
