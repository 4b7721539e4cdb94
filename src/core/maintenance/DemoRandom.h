#pragma once
#include <QList>
#include <cmath>
#include <random>

// The generator's only source of chance: one seeded engine, so a seed always gives the same data.
class DemoRandom
{
public:
    explicit DemoRandom(quint32 seed) : m_engine(seed) {}
    // Uniform in [low, high].
    int between(int low, int high) { return low + int(m_engine() % quint64(high - low + 1)); }
    double unit() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double probability) { return unit() < probability; }
    // Index in [0, count) favouring the low end: a few items are busy, most are quiet.
    int skewed(int count) { return std::min(count - 1, int(count * std::pow(unit(), 2.0))); }
    template<typename T> const T &pick(const QList<T> &list) { return list.at(between(0, int(list.size()) - 1)); }
    // Picks a slot by weight; weights need not sum to anything in particular.
    int weighted(const QList<int> &weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = between(0, total - 1);
        for (qsizetype i = 0; i < weights.size(); ++i) {
            if (r < weights.at(i))
                return int(i);
            r -= weights.at(i);
        }
        return int(weights.size()) - 1;
    }

private:
    std::mt19937_64 m_engine;
};
