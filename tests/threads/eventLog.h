#pragma once

#include <QObject>
#include <QStringList>

// Records, in the test's own thread, the order in which watched signals
// arrived, whichever thread emitted them.
class EventLog : public QObject
{
public:
    template<typename Object, typename Signal>
    void watch(const Object *sender, Signal signal, const QString &name)
    {
        connect(sender, signal, this, [this, name] { events << name; });
    }

    int count(const QString &name) const { return events.count(name); }

    QStringList events;
};
