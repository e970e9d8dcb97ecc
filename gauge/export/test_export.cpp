/*
 * Exports one test in one or two passes over its samples. ExportTest validates the settings and
 * reads the test's header and sample count. It refuses a test with no samples or too long for the
 * format, then fills an ExportDocument from the job. A writer that wants statistics first gets a
 * counting pass before Begin; the writing pass turns each sample into cells for WriteRow and
 * gathers statistics for Finish. Walk turns database failures into ReadError so they are never
 * reported as write failures, and the staged file is committed only after Finish, when no cancel
 * has been seen.
 */
#include "test_export.h"

#include "export_error.h"
#include "staged_file.h"

#include <QLocale>
#include <limits>
#include <new>

namespace gauge {
namespace {

// Progress is reported every this many rows.
constexpr qint64 ProgressStep = 1024;

// A failure to read the test, told apart from a failure to write the file.
class ReadError : public ExportError {
public:
    using ExportError::ExportError;
};

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Reads the test's samples, reporting progress and stopping when cancelled; returns false then.
bool Walk(const TestDatabase& source, qint64 SID, const std::atomic<bool>* cancel,
          const std::function<void(const SampleRow&)>& visit, const std::function<void()>& step) {
    // stopped tells a cancel apart from reaching the last row; returning false from the visitor
    // ends the walk.
    bool stopped = false;
    qint64 seen = 0;
    try {
        source.遍历样本(SID, [&](const SampleRow& row) {
            if (Cancelled(cancel)) {
                stopped = true;
                return false;
            }
            visit(row);
            // Steps fire only at every 1024th row, so a test of 3000 rows calls step twice, at
            // rows 1024 and 2048.
            if (++seen % ProgressStep == 0)
                step();
            return true;
        });
    } catch (const DatabaseError& error) {
        throw ReadError(QString::fromStdString(error.what()));
    }
    return !stopped;
}

} // namespace

ExportResult ExportTest(const TestDatabase& source, qint64 SID, const ExportJob& job,
                        const ExportProgress& progress, const std::atomic<bool>* cancel) {
    StagedFile staged(job.目标);
    job.设置.Validate();
    SampleCells cells(job.列, job.区域);
    const NumberReader readNumber(job.区域);

    ExportDocument document;
    try {
        const std::optional<TestHeader> header = source.读取测试(SID);
        if (!header)
            throw ExportError(QStringLiteral("There is nothing to export: test %1 is not in the "
                                             "database.")
                                  .arg(SID));
        document.测试 = *header;
        document.行数 = source.样本数(SID);
    } catch (const DatabaseError& error) {
        throw ExportError(QString::fromStdString(error.what()));
    }
    if (document.行数 == 0)
        throw ExportError(QStringLiteral("There is nothing to export: the test \"%1\" has no "
                                         "samples.")
                              .arg(document.测试.测试名称));
    const ExportFormatInfo& format = FormatInfo(job.格式);
    if (LinesOf(document.行数, job.表头行.size()) > format.最多行数)
        throw ExportError(QStringLiteral("The test has %1 samples, more than the %2 format holds "
                                         "(%3 lines). Choose another format.")
                              .arg(QLocale().toString(document.行数), format.名称,
                                   QLocale().toString(format.最多行数)));
    document.列 = job.列;
    document.表头行 = job.表头行;
    document.工作表标题 = job.工作表标题;
    document.设置 = job.设置;
    document.图表 = job.图表;
    document.区域 = job.区域;

    std::unique_ptr<ExportWriter> writer = MakeWriter(job.格式);
    // Example: 3000 rows with a writer that wants statistics first gives a total of 6000. The
    // first pass reaches done 2048, which is then set to 3000. The second pass adds 1024 twice to
    // reach 5048, and the final report gives 6000 of 6000.
    const int passes = writer->StatisticsFirst() ? 2 : 1;
    const qint64 total = document.行数 * passes;
    qint64 done = 0;
    auto step = [&] {
        done += ProgressStep;
        if (progress)
            progress(std::min(done, total), total);
    };
    auto addReading = [&](StatisticsAccumulator& statistics, const SampleRow& row) {
        // A reading that is no number ("OL") goes in as NaN: a row of the test, in no figure.
        const std::optional<ExportCell> reading = readNumber(row.测试数据);
        statistics.加入(reading ? reading->数值 : std::numeric_limits<double>::quiet_NaN());
    };

    if (passes == 2) {
        StatisticsAccumulator first(document.测试.上限, document.测试.下限);
        if (!Walk(
                source, SID, cancel, [&](const SampleRow& row) { addReading(first, row); }, step))
            return {};
        document.统计 = first.结果();
        // Resets done to exactly one pass, since the first pass's whole steps left it short of the
        // row count.
        done = document.行数;
    }

    StatisticsAccumulator statistics(document.测试.上限, document.测试.下限);
    qint64 rows = 0;
    try {
        writer->Begin(staged.Path(), document);
        if (!Walk(
                source, SID, cancel,
                [&](const SampleRow& row) {
                    writer->WriteRow(cells.Of(row));
                    addReading(statistics, row);
                    ++rows;
                },
                step))
            return {};
        if (progress)
            progress(total, total);
        writer->Finish(statistics.结果());
        writer.reset();
    } catch (const ReadError&) {
        throw;
    } catch (const ExportError& error) {
        throw ExportError(CannotWrite(job.目标, error.Message()));
    } catch (const std::bad_alloc&) {
        throw ExportError(CannotWrite(job.目标, QStringLiteral("not enough memory.")));
    }
    // A cancel that arrives after the last row is still honoured: the finished file is not
    // committed.
    if (Cancelled(cancel))
        return {};
    staged.Commit();
    return {true, rows};
}

} // namespace gauge
