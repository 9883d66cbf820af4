#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAbstractSpinBox;

// Keeps the widest texts of a row of spin boxes whole. Where the layout
// gives the boxes less width than those texts need in the boxes' font (the
// main window's 31 band columns share a fixed width, and fonts differ in how
// wide their digits are), the row draws its text in the largest smaller size
// in which they fit the narrowest box, so that the row keeps one size.
class BoxTextFit : public QObject
{
    Q_OBJECT

public:
    // `widestTexts`: what the boxes show at the ends of their range; every
    // digit is measured as the font's widest, so any value between fits.
    BoxTextFit(const QList<QAbstractSpinBox *> &boxes, const QStringList &widestTexts, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int room() const;
    int needed(const QFont &font) const;
    void fit();

    QList<QPointer<QAbstractSpinBox>> m_boxes;
    QStringList m_texts;
};
