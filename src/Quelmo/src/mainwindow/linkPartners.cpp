/*
 * Gathers the channels paired with a channel, keeping the pair list's order.
 */
#include "linkPartners.h"

QList<int> distinctPartners(const QList<QPair<int, int>> &pairs, int channel)
{
    QList<int> partners;
    for (const QPair<int, int> &pair : pairs) {
        int partner = -1;
        if (pair.first == channel)
            partner = pair.second;
        else if (pair.second == channel)
            partner = pair.first;
        // A self-pair yields the channel itself, and a pair that does not name it leaves -1; both
        // are skipped.
        if (partner >= 0 && partner != channel && !partners.contains(partner))
            partners.append(partner);
    }
    return partners;
}
