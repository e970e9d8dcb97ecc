#pragma once
// The main window's components, by the names the handlers know them by. The window builds
// them; the code that wires the layers in reaches them here.

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace gauge {

struct MainWindowControls {
    // Readout box.
    QLabel* 实时读数显示 = nullptr;
    QLabel* 单位显示1 = nullptr;

    // Connection box: the port list, Online and Offline, the remote keys (Tag = key code).
    QComboBox* ComComboBox1 = nullptr;
    QPushButton* 按钮_联机 = nullptr;
    QPushButton* 按钮_脱机 = nullptr;
    QPushButton* 按钮_单位 = nullptr;
    QPushButton* 按钮_存储 = nullptr;
    QPushButton* 按钮_峰值 = nullptr;
    QPushButton* 按钮_置零 = nullptr;
    QPushButton* 按钮_设置 = nullptr;
    QPushButton* 按钮_翻转 = nullptr;
    QPushButton* 按钮_关机 = nullptr;
    QPushButton* 按钮_查看 = nullptr;
    QPushButton* RzBitBtn3 = nullptr;

    // Values box.
    QLabel* 型号显示 = nullptr;
    QLabel* 单位显示0 = nullptr;
    QLabel* 上限显示 = nullptr;
    QLabel* 下限显示 = nullptr;
    QLabel* 重力加速度值显示 = nullptr;
    QLabel* 最小存储值显示 = nullptr;
    QLabel* 最小峰值保持值显示 = nullptr;

    // Test-list box: the six review buttons, the test-list grid and its popup menu.
    QWidget* RzPanel8 = nullptr;
    QPushButton* 查看图表按钮 = nullptr;
    QPushButton* 重绘图表按钮 = nullptr;
    QPushButton* 查看数据按钮 = nullptr;
    QPushButton* 统计信息按钮 = nullptr;
    QPushButton* 导出数据按钮 = nullptr;
    QPushButton* 删除数据按钮 = nullptr;
    QTableView* RzDBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* 菜单_查看图表 = nullptr;
    QAction* 菜单_重绘图表 = nullptr;
    QAction* 菜单_查看数据 = nullptr;
    QAction* 菜单_统计信息 = nullptr;
    QAction* 菜单_导出数据 = nullptr;
    QAction* 菜单_删除数据 = nullptr;

    // Tool bar.
    QWidget* RzPanel17 = nullptr;
    QPushButton* 按钮_新建测试 = nullptr;
    QPushButton* 按钮_开始测试 = nullptr;
    QPushButton* 按钮_暂停测试 = nullptr;
    QPushButton* 按钮_结束测试 = nullptr;
    QPushButton* 按钮_保存测试 = nullptr;
    QPushButton* 按钮_打印 = nullptr;
    QPushButton* 按钮_另存为 = nullptr;
    QPushButton* 按钮_颜色设置 = nullptr;

    // Chart area: the chart, the unit panel over its corner and the data panel at its left.
    QWidget* RzPanel18 = nullptr;
    QWidget* 曲线显示 = nullptr;
    QLabel* 曲线单位显示1 = nullptr;
    QWidget* RzPanel6 = nullptr;
    QWidget* RzPanel7 = nullptr;
    QLineEdit* RzEdit1 = nullptr;
    QLineEdit* RzEdit2 = nullptr;
    QLineEdit* RzEdit3 = nullptr;
    QLineEdit* 记录单位显示 = nullptr;
    QPushButton* RzBitBtn22 = nullptr;
    QTableView* RzDBGrid2 = nullptr;
};

} // namespace gauge
