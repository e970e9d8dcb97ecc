#pragma once
// The settings an export applies to the file it writes. They start at the values the export
// dialog was designed with and never follow the user's locale: a file exported on one machine
// reads the same as one exported on another.

#include <QString>

namespace gauge {

// How numbers, dates and truth values are written in the text formats.
struct ValueFormats {
    QString 小数分隔符 = QStringLiteral(".");
    QString 千位分隔符 = QStringLiteral(",");
    QString 日期分隔符 = QStringLiteral("/");
    QString 时间分隔符 = QStringLiteral(":");
    QString 真值 = QStringLiteral("true");
    QString 假值 = QStringLiteral("false");
    QString 整数格式 = QStringLiteral("#,###,##0");
    QString 小数格式 = QStringLiteral("#,###,##0.00");
    QString 日期格式 = QStringLiteral("yyyy/M/d");
    QString 时间格式 = QStringLiteral("h:mm");
    QString 日期时间格式 = QStringLiteral("yyyy/M/d h:mm");
    QString 货币格式 = QStringLiteral("¥#,###,##0.00");
};

struct FontSetting {
    QString 字体;
    int 像素 = 13; // size in pixels of a 96 dpi screen
};

struct ExportSettings {
    ValueFormats 格式;

    QString CSV分隔符 = QStringLiteral(",");
    bool CSV字节顺序标记 = false; // a UTF-8 byte-order mark, for spreadsheets that need one

    QString XLSX页脚 = QStringLiteral("Page &P of &N");
    double XLSX默认行高 = 12.75; // points
    FontSetting XLSX字体{QStringLiteral("Calibri"), 15};

    QString 表名 = QStringLiteral("EXPORT_TABLE"); // of the database format

    // Page margins of the paged formats, in inches.
    double 左边距 = 1.17;
    double 右边距 = 0.57;
    double 上边距 = 0.78;
    double 下边距 = 0.78;
    FontSetting 文档字体{QStringLiteral("Arial"), 13};

    // Raises ExportError naming the first setting that cannot be used.
    void Validate() const;
};

} // namespace gauge
