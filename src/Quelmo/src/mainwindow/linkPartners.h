#pragma once

#include <QList>
#include <QPair>

// The channels linked to `channel`, each once, in the order the pair list
// first names them. The pair list may hold both (a, b) and (b, a), and an
// edit must move each partner by the difference only once.
QList<int> distinctPartners(const QList<QPair<int, int>> &pairs, int channel);
