#pragma once
// The stored tests: View Graph, Redraw, View data, Statistaics and Delte on the selected test,
// and Print and Save as of whatever the chart shows.

#include "form_parts.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QRectF;
class QWidget;

namespace gauge {

class CurveChart;
struct ReviewData;

class ReviewHandlers : public QObject {
    Q_OBJECT
public:
    explicit ReviewHandlers(FormParts& parts, QObject* parent = nullptr);

    void 菜单_查看图表Click();
    void 菜单_重绘图表Click();
    void 菜单_查看数据Click();
    void 菜单_统计信息Click();
    void 菜单_删除数据Click();
    void 菜单_导出数据Click();
    void 按钮_打印Click();
    void 按钮_另存为Click();

    // Asks where to save the chart's picture; empty when cancelled. Tests put in their own.
    using PictureFileChooser = std::function<QString(QWidget* parent)>;
    void SetPictureFileChooser(PictureFileChooser chooser) { F选择图片文件 = std::move(chooser); }

private:
    // The selected test read once, its figures in the statistics dialog's cells.
    std::shared_ptr<const ReviewData> 读取选中测试();
    // 清除曲线, then the review scaling.
    static void 复查坐标(CurveChart& 图表, const ReviewData& 数据);
    void 显示计数和单位(const ReviewData& 数据);
    // The whole test at once on the chart, with its unit caption.
    void 绘制(const ReviewData& 数据);
    // The selected test as the review draws it, on a chart of its own, for the PDF report.
    void 画复查图(qint64 SID, QPainter& 画笔, const QRectF& 区域) const;

    FormParts& F;
    PictureFileChooser F选择图片文件;
};

} // namespace gauge
