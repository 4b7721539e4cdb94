#pragma once
#include <QList>

// Word lists the demo generator composes its Chinese names from. Each word carries its
// pinyin initials so the generated goods get their PY without a dictionary look-up.
namespace DemoWords {

struct Word
{
    const char *text;
    const char *initials;
};

// One kind of goods: its name, the category it belongs to and how it is counted.
struct Product
{
    Word word;
    int category;            // index into categories()
    const char *baseUnit;    // unit name, see units()
    const char *subUnit;     // second unit, nullptr when there is none
    double subUnitRate;      // second units in one base unit
    const char *specFormat;  // QString::arg pattern with one number, e.g. "M%1"
    double price;            // typical purchase price of one base unit
};

const QList<Word> &categories();     // top-level goods types
const QList<Product> &products();
const QList<Word> &materials();      // 不锈钢, 塑料 …
const QList<Word> &qualifiers();     // 加厚, 精密 …
const QList<const char *> &units();  // every unit the products use
const QList<const char *> &brands();
const QList<const char *> &areas();  // places of origin
const QList<const char *> &storageNames();
const QList<const char *> &departments();
const QList<const char *> &personNames();
const QList<const char *> &cities();
const QList<const char *> &companyWords();   // middle part of partner names
const QList<const char *> &companyTrades();  // trade part of partner names

}
