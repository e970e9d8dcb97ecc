#include "review_data.h"

#include "stored_number.h"

#include <algorithm>
#include <limits>

namespace gauge {
namespace {

// Often enough for a progress bar, rarely enough to cost nothing.
constexpr qint64 ProgressStep = 4096;

} // namespace

ReviewData 读取复查数据(const TestDatabase& 数据库, qint64 SID, const QLocale& 区域,
                        const ReadProgress& 进度) {
    const std::optional<TestHeader> 表头 = 数据库.读取测试(SID);
    if (!表头)
        throw DatabaseError(
            QStringLiteral("Test %1 is not in the test list").arg(SID).toStdString());

    ReviewData 数据;
    数据.表头 = *表头;
    const qint64 总数 = 数据库.样本数(SID);
    数据.x.reserve(static_cast<std::size_t>(总数));
    数据.读数.reserve(static_cast<std::size_t>(总数));
    StatisticsAccumulator 统计(表头->上限, 表头->下限);
    const StoredNumberReader 数值(区域);

    数据库.遍历样本(SID, [&](const SampleRow& 行) {
        const auto 位置 = static_cast<qint64>(数据.x.size());
        const std::optional<double> 秒 = 数值(行.测试时间);
        if (!秒)
            ++数据.无效时间数;
        数据.x.push_back(秒.value_or(static_cast<double>(位置) * 样本间隔秒) / 每天秒数);

        const std::optional<double> 读数 = 数值(行.测试数据);
        数据.读数.push_back(读数.value_or(0.0));
        统计.加入(读数.value_or(std::numeric_limits<double>::quiet_NaN()));

        if (进度 && (位置 + 1) % ProgressStep == 0)
            进度(位置 + 1, std::max(总数, 位置 + 1));
        return true;
    });
    if (进度)
        进度(static_cast<qint64>(数据.x.size()), static_cast<qint64>(数据.x.size()));

    数据.统计 = 统计.结果();
    数据.统计文本 = 统计文本(表头->单位, 表头->上限, 表头->下限, 数据.统计, 区域);
    数据.坐标 = 复查坐标(表头->上限, 表头->下限, 数据.x, 数据.读数);
    return 数据;
}

} // namespace gauge
