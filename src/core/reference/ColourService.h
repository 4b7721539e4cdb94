#pragma once
#include <QString>

class Database;
struct Session;

// Goods colours (商品颜色): the suggestions of the goods editor's colour field. Only the built-in
// administrator (user 1) edits them.
class ColourService
{
public:
    ColourService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // ColorID, ColorName in table order.
    static QString listSql();
    QString name(int id) const;
    // Checks and writes the colour (id 0: a new one). Returns the id.
    int save(int id, const QString &name);
    // Refused while goods carry the colour's name.
    void remove(int id);

private:
    Database &m_db;
    const Session &m_session;
};
