/*
 * Holds the fixed vocabularies the demo generator combines into names, codes and units. Each
 * accessor builds its list once on first call and returns a reference to that same list. A Word
 * pairs display text with its initials, which feed the PY and model codes. Positions matter
 * wherever another list or file indexes by them.
 */
#include "DemoWords.h"

namespace DemoWords {

const QList<Word> &categories()
{
    static const QList<Word> list = {
        {"五金件", "WJJ"}, {"传动件", "CDJ"}, {"电机电器", "DJDQ"},
        {"管道阀门", "GDFM"}, {"电线电缆", "DXDL"}, {"工具", "GJ"},
    };
    return list;
}

const QList<Product> &products()
{
    // Each product lists its word, an index into categories() (0 to 5 for the six entries), a base
    // unit, a sub unit or nullptr with its rate, a spec format whose %1 takes a random number, and
    // a list price. Every unit named here also appears in units().
    static const QList<Product> list = {
        {{"螺丝", "LS"}, 0, "箱", "个", 500, "M%1", 45},
        {{"螺母", "LM"}, 0, "箱", "个", 1000, "M%1", 38},
        {{"垫片", "DP"}, 0, "包", "个", 200, "Φ%1", 12},
        {{"铆钉", "MD"}, 0, "盒", "个", 100, "%1mm", 9.5},
        {{"合页", "HY"}, 0, "个", nullptr, 0, "%1寸", 6.8},
        {{"轴承", "ZC"}, 1, "个", nullptr, 0, "62%1", 28},
        {{"齿轮", "CL"}, 1, "个", nullptr, 0, "%1齿", 65},
        {{"链条", "LT"}, 1, "米", nullptr, 0, "%1A", 22},
        {{"皮带", "PD"}, 1, "条", nullptr, 0, "A-%1", 18},
        {{"联轴器", "LZQ"}, 1, "套", nullptr, 0, "GL%1", 120},
        {{"电机", "DJ"}, 2, "台", nullptr, 0, "%1kW", 850},
        {{"开关", "KG"}, 2, "箱", "个", 20, "%1A", 160},
        {{"继电器", "JDQ"}, 2, "盒", "个", 10, "%1V", 95},
        {{"接触器", "JCQ"}, 2, "个", nullptr, 0, "CJX2-%1", 75},
        {{"变压器", "BYQ"}, 2, "台", nullptr, 0, "%1kVA", 1600},
        {{"阀门", "FM"}, 3, "个", nullptr, 0, "DN%1", 88},
        {{"管件", "GJ"}, 3, "箱", "个", 50, "DN%1", 150},
        {{"法兰", "FL"}, 3, "片", nullptr, 0, "DN%1", 36},
        {{"水管", "SG"}, 3, "千克", nullptr, 0, "Φ%1", 11},
        {{"接头", "JT"}, 3, "箱", "个", 100, "%1分", 60},
        {{"电缆", "DL"}, 4, "卷", "米", 100, "%1平方", 980},
        {{"电线", "DX"}, 4, "卷", "米", 100, "%1平方", 260},
        {{"网线", "WX"}, 4, "箱", "米", 305, "CAT%1", 420},
        {{"扳手", "BS"}, 5, "把", nullptr, 0, "%1mm", 25},
        {{"钳子", "QZ"}, 5, "把", nullptr, 0, "%1寸", 19},
        {{"钻头", "ZT"}, 5, "盒", "支", 10, "Φ%1", 55},
        {{"锯片", "JP"}, 5, "片", nullptr, 0, "%1mm", 32},
    };
    return list;
}

const QList<Word> &materials()
{
    // Picked at random for goods names. Two entries share the initials ZT, so PY codes can repeat.
    static const QList<Word> list = {
        {"不锈钢", "BXG"}, {"塑料", "SL"}, {"铝合金", "LHJ"}, {"碳钢", "TG"}, {"铸铁", "ZT"},
        {"黄铜", "HT"}, {"镀锌", "DX"}, {"尼龙", "NL"}, {"合金钢", "HJG"}, {"紫铜", "ZT"},
        {"橡胶", "XJ"}, {"陶瓷", "TC"},
    };
    return list;
}

const QList<Word> &qualifiers()
{
    // Prepended to the material and product to form a goods name.
    static const QList<Word> list = {
        {"", ""}, {"加厚", "JH"}, {"精密", "JM"}, {"重型", "ZX"}, {"防水", "FS"},
        {"高压", "GY"}, {"微型", "WX"}, {"耐高温", "NGW"}, {"国标", "GB"}, {"工业", "GY"},
    };
    return list;
}

const QList<const char *> &units()
{
    // Written in this order as unit rows, with SortNum following the position.
    static const QList<const char *> list = {
        "个", "箱", "千克", "米", "台", "包", "盒", "条", "套", "片", "卷", "把", "支",
    };
    return list;
}

const QList<const char *> &brands()
{
    static const QList<const char *> list = {
        "华力", "东升", "金象", "长城", "正泰", "宏达", "永固", "天工", "恒通", "鑫源",
    };
    return list;
}

const QList<const char *> &areas()
{
    static const QList<const char *> list = {
        "江苏无锡", "浙江温州", "广东佛山", "河北邯郸", "山东临沂", "上海", "天津", "辽宁沈阳",
    };
    return list;
}

const QList<const char *> &storageNames()
{
    // Used in order for the first 16 storages; any further storage gets a generated numbered name.
    static const QList<const char *> list = {
        "总仓库", "一号仓", "二号仓", "三号仓", "四号仓", "五号仓", "六号仓", "七号仓", "八号仓",
        "九号仓", "成品仓", "原料仓", "配件仓", "退货仓", "北区仓库", "南区仓库",
    };
    return list;
}

const QList<const char *> &departments()
{
    // Department codes follow this order, D01 upward, and clerks are spread over the departments
    // by index.
    static const QList<const char *> list = {
        "生产部", "采购部", "销售部", "仓储部", "质检部", "维修车间", "装配车间", "财务部",
    };
    return list;
}

const QList<const char *> &personNames()
{
    // The first five names become the clerks; any entry may be drawn as a partner contact.
    static const QList<const char *> list = {
        "张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周强", "吴婷",
        "徐刚", "孙丽", "马超", "朱琳", "胡军", "郭婷",
    };
    return list;
}

const QList<const char *> &cities()
{
    // Cities, companyWords and companyTrades multiply to 2048 partner names, which is why their
    // sizes matter to the partner writer.
    static const QList<const char *> list = {
        "北京", "上海", "广州", "深圳", "杭州", "南京", "苏州", "武汉", "成都", "西安",
        "天津", "青岛", "宁波", "无锡", "佛山", "东莞",
    };
    return list;
}

const QList<const char *> &companyWords()
{
    // Second digit of the partner name combination: index (k / 16) % 16.
    static const QList<const char *> list = {
        "华盛", "恒信", "永泰", "金鼎", "宏远", "鑫隆", "博达", "中原", "东方", "新纪元",
        "瑞丰", "广源", "天成", "德润", "嘉禾", "联创",
    };
    return list;
}

const QList<const char *> &companyTrades()
{
    // Last digit of the partner name combination, chosen once per 256 steps of k.
    static const QList<const char *> list = {
        "五金机电有限公司", "机械设备有限公司", "贸易有限公司", "工业材料有限公司",
        "电气有限公司", "物资供应站", "实业有限公司", "科技有限公司",
    };
    return list;
}

}
