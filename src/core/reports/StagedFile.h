#pragma once
#include <QString>

// A file written beside its final name and renamed over it only when complete, so readers never
// see half a file and a failure leaves nothing behind. Only a new name or a regular file is
// replaced: a device, a pipe, a folder or a symbolic link at the name is refused, naming the path.
class StagedFile
{
public:
    // Reserves a temporary file in the target's folder; throws DbError when that is impossible or
    // the name holds something other than a regular file.
    explicit StagedFile(const QString &target);
    ~StagedFile();    // removes the temporary file unless committed
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &tempPath() const { return m_temp; }
    const QString &target() const { return m_target; }
    // Replaces the target by the written file (checking the name again); throws DbError.
    void commit();
    // The message for a failed write of the target.
    QString writeError(const QString &reason) const;
    // Throws DbError naming the path unless it is free or a regular file (for writers that
    // cannot stage, such as the print dialog's PDF file).
    static void requireRegularOrNew(const QString &path);

private:
    QString m_target;
    QString m_temp;
    bool m_committed = false;
};
