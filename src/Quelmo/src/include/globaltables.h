#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <array>

class QAction;

// One row of the speaker-type table; the numeric columns are decimal text.
struct SpeakerTypeInfo
{
    QString group;
    QString name;
    QString position;
    QString crossoverPreset;
    QString mixPreset;
};

struct CrossoverPreset
{
    quint16 hpfFreq;
    quint16 lpfFreq;
    quint8 hpfSlope;
    quint8 lpfSlope;
};

// Translatable entries hold the untranslated (Chinese) source text; show them
// through QObject::tr(text.toUtf8()) so that they follow the installed language
// while staying usable as stable keys.
extern const QStringList g_freqAxisLabels;
extern const std::array<double, 18> g_freqAxisTicks;
extern const QStringList g_inputSourceNames;
extern const QStringList g_slopeNames;
extern const QStringList g_filterTypeNames;
extern const QVector<SpeakerTypeInfo> g_speakerTypes;
extern const QVector<int> g_compositeSpeakerTypes;
extern const QVector<QVector<int>> g_speakerTypeConflicts;
extern const std::array<CrossoverPreset, 12> g_crossoverPresets;
extern const std::array<std::array<quint8, 14>, 6> g_mixPresets;
extern const QVector<QPair<QString, int>> g_inputChannels;
extern const QStringList g_channelColors;
extern const QStringList g_colorList;
extern const QStringList g_settingsMenuNames;
extern QMap<QString, QAction *> g_settingsActions;

// Q value of device Q codes 4..295: entry (code - 4) belongs to code.
constexpr int g_qCodeMin = 4;
constexpr int g_qCodeMax = 295;
extern const std::array<double, 292> g_qValueTable;

extern const std::array<double, 31> g_isoBandFreqs;

extern quint8 g_currentChannel;
extern quint8 g_previousChannel;

// Codes come from device records and files as well as from the controls, so
// every lookup is bounded to the table.
inline int boundedQCode(int code)
{
    return qBound(g_qCodeMin, code, g_qCodeMax);
}

inline double qValueOfCode(int code)
{
    return g_qValueTable[boundedQCode(code) - g_qCodeMin];
}
