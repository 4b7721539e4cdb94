/*
 * Turns the command line into LoadOptions and back into the arguments of a workstation process.
 * Parsing takes flag and value pairs, checks each number against its lower bound and stops at the
 * first bad argument, leaving a message in error. childArguments repeats the run's settings and
 * adds the child index, database, folder and a seed of its own.
 */
#include "LoadOptions.h"

QStringList LoadOptions::childArguments(int index) const
{
    // seed plus index times 7919, in wrapping unsigned 32-bit arithmetic, gives each workstation
    // its own seed: seed 1 gives 1, 7920, 15839 for indexes 0, 1, 2; workstations, goods and ini
    // are not passed on.
    return {QStringLiteral("--child"), QString::number(index), QStringLiteral("--db"), db, QStringLiteral("--dir"), dir,
            QStringLiteral("--bills"), QString::number(bills), QStringLiteral("--lines-min"), QString::number(linesMin),
            QStringLiteral("--lines-max"), QString::number(linesMax), QStringLiteral("--seed"),
            QString::number(seed + quint32(index) * 7919u)};
}

QString LoadOptions::usage()
{
    return QStringLiteral("用法: tessary-workstations [--workstations N] [--bills M] [--lines-min N] [--lines-max N] "
                          "[--goods N] [--ini Tessary.ini] [--seed N]\n");
}

std::optional<LoadOptions> parseLoadOptions(const QStringList &args, QString &error)
{
    LoadOptions o;
    // Reads the value after the flag at i; a non-number or one below least sets error and returns
    // false, leaving value as it was.
    const auto number = [&](int i, int least, int &value) {
        bool ok = false;
        const int v = args.value(i + 1).toInt(&ok);
        if (!ok || v < least) {
            error = QStringLiteral("%1 需要不小于 %2 的整数").arg(args.at(i)).arg(least);
            return false;
        }
        value = v;
        return true;
    };
    // Arguments come strictly in pairs, so i moves by two and a flag in last place fails for want
    // of a value.
    for (int i = 0; i < args.size(); i += 2) {
        const QString &name = args.at(i);
        if (i + 1 >= args.size()) {
            error = name + QStringLiteral(" 缺少参数值");
            return std::nullopt;
        }
        bool ok = true;
        if (name == QLatin1String("--workstations"))
            ok = number(i, 1, o.workstations);
        else if (name == QLatin1String("--bills"))
            ok = number(i, 1, o.bills);
        else if (name == QLatin1String("--lines-min"))
            ok = number(i, 1, o.linesMin);
        else if (name == QLatin1String("--lines-max"))
            ok = number(i, 1, o.linesMax);
        else if (name == QLatin1String("--goods"))
            ok = number(i, 10, o.goods);
        else if (name == QLatin1String("--child"))
            ok = number(i, 0, o.child);
        else if (name == QLatin1String("--seed")) {
            // The seed is read as a non-negative int, so values above the int range cannot be
            // given, although the field is a 32-bit unsigned number.
            int seed = 0;
            ok = number(i, 0, seed);
            o.seed = quint32(seed);
        } else if (name == QLatin1String("--ini"))
            o.ini = args.at(i + 1);
        else if (name == QLatin1String("--db"))
            o.db = args.at(i + 1);
        else if (name == QLatin1String("--dir"))
            o.dir = args.at(i + 1);
        else {
            error = QStringLiteral("未知的参数 ") + name;
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    // Checked only after every argument is read, so the two flags may come in either order.
    if (o.linesMax < o.linesMin) {
        error = QStringLiteral("--lines-max 不能小于 --lines-min");
        return std::nullopt;
    }
    // A workstation process needs both the database and the meeting folder, so either being empty
    // is an error.
    if (o.isChild() && (o.db.isEmpty() || o.dir.isEmpty())) {
        error = QStringLiteral("--child 需要 --db 和 --dir");
        return std::nullopt;
    }
    return o;
}
