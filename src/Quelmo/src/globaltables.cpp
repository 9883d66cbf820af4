/*
 * Holds namespace-scope lookup tables that the interface reads: speaker types with the crossover
 * and mix presets they refer to, the input channels, graph axis labels and ticks, slope and filter
 * names, a Q value table, ISO band frequencies and colour lists. It also holds three mutable
 * globals: a map of settings actions and the current and previous channel. All of them are built
 * during static initialization of this file, in the order they are defined. So g_speakerTypes and
 * g_inputChannels exist before any code here reads them.
 */
#include "globaltables.h"

#include <QObject>

// The text tables are built before any translator is installed, so they hold
// the source text; display code translates them in the "QObject" context.
namespace {

// QT_TRANSLATE_NOOP only marks the names for extraction and passes the text through. group,
// position and the preset codes are digit strings, so fromLatin1 keeps them unchanged.
SpeakerTypeInfo speakerType(const char *group, const char *name, const char *position,
                            const char *crossoverPreset, const char *mixPreset)
{
    return {QString::fromLatin1(group), QObject::tr(name), QString::fromLatin1(position),
            QString::fromLatin1(crossoverPreset), QString::fromLatin1(mixPreset)};
}

QVector<SpeakerTypeInfo> buildSpeakerTypes()
{
    // Across the 25 rows the crossover preset code stays within 0..11 and the mix code within
    // 0..5. These are the sizes of g_crossoverPresets and g_mixPresets.
    QVector<SpeakerTypeInfo> types = {
        speakerType("0", QT_TRANSLATE_NOOP("QObject", "空"), "0", "7", "0"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左高频"), "1", "0", "1"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左中频"), "3", "1", "1"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左低频"), "5", "2", "1"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左中高频"), "1", "3", "1"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左中低频"), "5", "4", "1"),
        speakerType("1", QT_TRANSLATE_NOOP("QObject", "前左全频"), "5", "10", "1"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右高频"), "2", "0", "2"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右中频"), "4", "1", "2"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右低频"), "6", "2", "2"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右中高频"), "2", "3", "2"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右中低频"), "6", "4", "2"),
        speakerType("2", QT_TRANSLATE_NOOP("QObject", "前右全频"), "6", "10", "2"),
        speakerType("3", QT_TRANSLATE_NOOP("QObject", "后左高频"), "7", "0", "3"),
        speakerType("3", QT_TRANSLATE_NOOP("QObject", "后左低频"), "9", "2", "3"),
        speakerType("3", QT_TRANSLATE_NOOP("QObject", "后左全频"), "11", "11", "3"),
        speakerType("4", QT_TRANSLATE_NOOP("QObject", "后右高频"), "8", "0", "4"),
        speakerType("4", QT_TRANSLATE_NOOP("QObject", "后右低频"), "10", "2", "4"),
        speakerType("4", QT_TRANSLATE_NOOP("QObject", "后右全频"), "12", "11", "4"),
        speakerType("5", QT_TRANSLATE_NOOP("QObject", "中置高频"), "13", "0", "5"),
        speakerType("5", QT_TRANSLATE_NOOP("QObject", "中置中频"), "14", "8", "5"),
        speakerType("5", QT_TRANSLATE_NOOP("QObject", "中置中高频"), "15", "9", "5"),
        speakerType("6", QT_TRANSLATE_NOOP("QObject", "左超低"), "16", "5", "1"),
        speakerType("6", QT_TRANSLATE_NOOP("QObject", "右超低"), "18", "5", "2"),
        speakerType("6", QT_TRANSLATE_NOOP("QObject", "超低"), "17", "5", "5"),
    };
    // Codes 25..28 exist on the device but name no type.
    types.resize(29);
    // The four rows added by resize are value-initialized, so a code up to 28 still finds a row.
    return types;
}

QVector<QPair<QString, int>> buildInputChannels()
{
    // The two channels of each stereo pair share the second value. All eight high-level inputs
    // share 0.
    return {
        {QObject::tr("高电平1"), 0}, {QObject::tr("高电平2"), 0},
        {QObject::tr("高电平3"), 0}, {QObject::tr("高电平4"), 0},
        {QObject::tr("高电平5"), 0}, {QObject::tr("高电平6"), 0},
        {QObject::tr("高电平7"), 0}, {QObject::tr("高电平8"), 0},
        {QObject::tr("蓝牙左"), 2}, {QObject::tr("蓝牙右"), 2},
        {QObject::tr("数字左"), 3}, {QObject::tr("数字右"), 3},
        {QObject::tr("播放器左"), 5}, {QObject::tr("播放器右"), 5},
    };
}

}

// Pairs by position with g_freqAxisTicks. Both hold 18 entries, and the label "1K" marks the tick
// at 1000.
const QStringList g_freqAxisLabels = {
    "20", "30", "40", "50", "70", "100", "200", "300", "500", "700",
    "1K", "2K", "3K", "4K", "5K", "7K", "10K", "20K",
};

const std::array<double, 18> g_freqAxisTicks = {
    20, 30, 40, 50, 70, 100, 200, 300, 500, 700,
    1000, 2000, 3000, 4000, 5000, 7000, 10000, 20000,
};

const QStringList g_inputSourceNames = {
    QObject::tr("高电平"), QObject::tr("低电平"), QObject::tr("蓝牙"),
    QObject::tr("光纤"), QObject::tr("同轴"), QObject::tr("播放器"),
};

// The nine names follow FilterSlope from Slope6 (0) to SlopeOff (8), so a stored slope value picks
// its name by index.
const QStringList g_slopeNames = {
    "6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
    "36dB/Oct", "42dB/Oct", "48dB/Oct", QObject::tr("关闭"),
};

// Listed in the order of FilterType values 0..2.
const QStringList g_filterTypeNames = {
    QObject::tr("宁克锐"), QObject::tr("贝塞尔"), QObject::tr("巴特沃斯"),
};

const QVector<SpeakerTypeInfo> g_speakerTypes = buildSpeakerTypes();

// Every value lies in 4..24, within the named rows of g_speakerTypes, so none refers to codes
// 25..28.
const QVector<int> g_compositeSpeakerTypes = {4, 5, 6, 10, 11, 12, 15, 18, 21, 24};

// Every value lies in 1..23, inside the named rows of g_speakerTypes.
const QVector<QVector<int>> g_speakerTypeConflicts = {
    {1, 2, 5}, {2, 3}, {1, 2, 3, 4, 5},
    {7, 8, 11}, {8, 9}, {7, 8, 9, 10, 11},
    {13, 14}, {16, 17}, {19, 20}, {22, 23},
};

const std::array<CrossoverPreset, 12> g_crossoverPresets = {{
    {3000, 20000, 3, 8},
    {500, 3000, 3, 3},
    {60, 500, 3, 3},
    {500, 20000, 3, 3},
    {60, 3000, 2, 1},
    {20, 60, 8, 3},
    {5000, 6000, 3, 3},
    {20, 20000, 8, 8},
    {300, 3000, 3, 3},
    {350, 20000, 3, 8},
    {70, 20000, 3, 8},
    {80, 20000, 3, 8},
}};

// Columns in g_inputChannels order: high level 1..8, BT L/R, digital L/R, player L/R.
const std::array<std::array<quint8, 14>, 6> g_mixPresets = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0},
    {0, 100, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100},
    {0, 0, 100, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0},
    {0, 0, 0, 100, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100},
    {80, 80, 0, 0, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80},
}};

const QVector<QPair<QString, int>> g_inputChannels = buildInputChannels();

const QStringList g_channelColors = {
    "#01b135", "#66ff00", "#ffd800", "#ff8400", "#ee0101", "#03bec0",
    "#0090ff", "#002aff", "#8957a1", "#640ab1", "#d223b3", "#7e0043",
};

const QStringList g_colorList = {
    "rgb(210, 35, 179)", "rgb(0, 144, 255)", "rgb(0, 216, 208)",
    "rgb(1, 177, 53)", "rgb(255, 216, 0)", "rgb(238, 1, 1)",
};

const QStringList g_settingsMenuNames = {
    QObject::tr("固件更新"), QObject::tr("高级"), QObject::tr("音源音量"),
    QObject::tr("开机延时"), QObject::tr("关于"),
};

// Starts empty. Nothing in this file fills it.
QMap<QString, QAction *> g_settingsActions;

// Holds 292 entries, as many as the Q codes 4..295 that CurveEq accepts. The values fall from
// 16.052 to 0.429.
const std::array<double, 292> g_qValueTable = {
    16.052, 14.449, 13.137, 12.044, 11.119, 10.326, 9.639, 9.037, 8.507, 8.035,
    7.613, 7.233, 6.889, 6.576, 6.291, 6.029, 5.789, 5.566, 5.361, 5.169,
    4.991, 4.825, 4.670, 4.524, 4.387, 4.258, 4.137, 4.022, 3.914, 3.811,
    3.713, 3.620, 3.532, 3.448, 3.368, 3.219, 3.218, 3.148, 3.081, 3.017,
    2.955, 2.896, 2.839, 2.784, 2.732, 2.681, 2.632, 2.585, 2.540, 2.496,
    2.453, 2.412, 2.373, 2.334, 2.297, 2.261, 2.226, 2.192, 2.159, 2.127,
    2.096, 2.066, 2.037, 2.008, 1.980, 1.953, 1.927, 1.902, 1.877, 1.852,
    1.829, 1.805, 1.783, 1.761, 1.739, 1.718, 1.698, 1.678, 1.658, 1.639,
    1.621, 1.602, 1.584, 1.567, 1.550, 1.533, 1.517, 1.500, 1.485, 1.469,
    1.454, 1.439, 1.425, 1.410, 1.396, 1.383, 1.369, 1.356, 1.343, 1.330,
    1.318, 1.305, 1.293, 1.281, 1.270, 1.258, 1.247, 1.236, 1.225, 1.214,
    1.204, 1.193, 1.183, 1.173, 1.163, 1.153, 1.144, 1.134, 1.125, 1.116,
    1.107, 1.098, 1.089, 1.081, 1.072, 1.064, 1.056, 1.048, 1.040, 1.032,
    1.024, 1.016, 1.009, 1.001, 0.994, 0.986, 0.979, 0.972, 0.965, 0.958,
    0.952, 0.945, 0.938, 0.932, 0.925, 0.919, 0.912, 0.906, 0.900, 0.894,
    0.888, 0.882, 0.876, 0.870, 0.865, 0.859, 0.853, 0.848, 0.842, 0.837,
    0.832, 0.826, 0.821, 0.816, 0.811, 0.806, 0.801, 0.796, 0.791, 0.786,
    0.782, 0.777, 0.772, 0.767, 0.763, 0.758, 0.754, 0.749, 0.745, 0.741,
    0.736, 0.732, 0.728, 0.724, 0.720, 0.715, 0.711, 0.707, 0.703, 0.699,
    0.696, 0.692, 0.688, 0.684, 0.680, 0.677, 0.673, 0.669, 0.666, 0.662,
    0.658, 0.655, 0.651, 0.648, 0.645, 0.641, 0.638, 0.634, 0.631, 0.628,
    0.625, 0.621, 0.618, 0.615, 0.612, 0.609, 0.606, 0.602, 0.599, 0.596,
    0.593, 0.590, 0.588, 0.585, 0.582, 0.579, 0.576, 0.573, 0.570, 0.568,
    0.565, 0.562, 0.559, 0.557, 0.554, 0.551, 0.549, 0.546, 0.543, 0.541,
    0.538, 0.536, 0.533, 0.531, 0.528, 0.526, 0.523, 0.521, 0.518, 0.516,
    0.514, 0.511, 0.509, 0.507, 0.504, 0.502, 0.500, 0.498, 0.495, 0.493,
    0.491, 0.489, 0.486, 0.484, 0.482, 0.480, 0.478, 0.476, 0.474, 0.472,
    0.470, 0.467, 0.465, 0.463, 0.461, 0.459, 0.457, 0.455, 0.453, 0.452,
    0.450, 0.448, 0.446, 0.444, 0.442, 0.440, 0.438, 0.436, 0.435, 0.433,
    0.431, 0.429
};

// Holds 31 frequencies from 20 Hz to 20 kHz, one for each of CurveEq's peaking bands.
const std::array<double, 31> g_isoBandFreqs = {
    20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

// These are mutable globals that both start at channel 1.
quint8 g_currentChannel = 1;
quint8 g_previousChannel = 1;
