#include "main_form.h"

#include "curve_chart.h"
#include "main_window_controls.h"
#include "port_names.h"

namespace gauge {
namespace {

CurveChart& 放入图表(MainWindow& 窗, const QLocale& 区域) {
    auto* 图表 = new CurveChart(nullptr, 区域);
    窗.SetChart(图表);
    return *图表;
}

} // namespace

MainForm::MainForm(ErrorDisplay& errors, MessageBoxes& boxes, const QString& databasePath,
                   const QLocale& locale)
    : F数据库(databasePath, locale), F测试表(F数据库), F数据表2(F数据库), F测试(locale),
      F主窗(boxes), F曲线显示(放入图表(F主窗, locale)), F设备(nullptr, locale),
      F选中测试(F测试表, *F主窗.控件().RzDBGrid1), FFrm_New(boxes, errors, &F主窗),
      FFrm_TongJi(&F主窗),
      FQExport4Dialog1(&F主窗), F部件{locale,    boxes,    errors,   F数据库,     F测试表,
                                      F选中测试, F数据表2, F主窗,    F曲线显示,   F设备,
                                      F测试,     F重绘,    FFrm_New, FFrm_TongJi, FQExport4Dialog1},
      F读数(F部件), F测试操作(F部件), F复查(F部件) {
    F主窗.SetTestListModel(&F测试表);
    F主窗.SetSampleModel(&F数据表2);
    F选中测试.Select(0);
    F主窗.SetPortNames(PortList());
    // Quitting closes the connection (and a simulated gauge with it).
    F主窗.SetCloseHook([this] { F设备.GoOffline(); });
    F曲线显示.清除曲线();
    F主窗.FormCreate();
}

} // namespace gauge
