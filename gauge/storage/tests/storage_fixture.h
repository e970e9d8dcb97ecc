#pragma once
// A database file in a temporary directory, and tests made up for saving into it.

#include "qstring_printer.h"
#include "test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gauge::testing {

// The samples of a made-up test, as the capture buffers would hold them: 0.2 s apart, readings
// as a display with two decimals shows them.
struct MadeUpSamples {
    std::vector<float> 时间;
    std::vector<QString> 读数;

    explicit MadeUpSamples(qsizetype count, const QLocale& locale = QLocale(QLocale::C)) {
        时间.reserve(static_cast<std::size_t>(count));
        读数.reserve(static_cast<std::size_t>(count));
        for (qsizetype k = 0; k < count; ++k) {
            时间.push_back(static_cast<float>(0.2 * static_cast<double>(k)));
            读数.push_back(locale.toString(static_cast<double>(k % 2000 - 1000) / 100.0, 'f', 2));
        }
    }
    CapturedSamples View() const { return {时间, 读数}; }
};

inline TestHeader MadeUpHeader(qint64 SID) {
    TestHeader header;
    header.SID = SID;
    header.测试名称 = QStringLiteral("Spring %1").arg(SID);
    header.测试批次 = QStringLiteral("B-%1").arg(SID);
    header.测试时间 = QStringLiteral("12 Dec 2026 20:28:50");
    header.单位 = QStringLiteral("N");
    header.上限 = 6.5;
    header.下限 = 4.25;
    header.描述 = QStringLiteral("描述 %1").arg(SID);
    header.最大值 = 9.99;
    header.最小值 = -10;
    return header;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    TestDatabase& Open(const QLocale& locale = QLocale(QLocale::C)) {
        FDb = std::make_unique<TestDatabase>(Path(), locale);
        return *FDb;
    }
    // Saves made-up tests with these SIDs, `count` samples each.
    void SaveTests(std::initializer_list<qint64> SIDs, qsizetype count) {
        const MadeUpSamples samples(count);
        for (const qint64 SID : SIDs)
            FDb->保存测试(MadeUpHeader(SID), samples.View());
    }

    QTemporaryDir FDir;
    std::unique_ptr<TestDatabase> FDb;
};

} // namespace gauge::testing
