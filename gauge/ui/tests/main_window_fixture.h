#pragma once
// The main window shown on the offscreen platform, its message boxes answered by a stand-in,
// and ways to find its components by name.

#include "testing/recording_message_boxes.h"
#include "ui/main_window.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace gauge::testing {

inline constexpr int WaitMs = 10000;

inline const char* const ValueLabels[] = {"型号显示",           "单位显示0",       "单位显示1",
                                          "上限显示",           "下限显示",        "最小存储值显示",
                                          "最小峰值保持值显示", "重力加速度值显示"};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        window.FormCreate();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <typename T = QWidget> T* Find(const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QRect InWindow(const QWidget* widget) {
        return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    }
    // Where the unit panel belongs: 2 right of the chart's left edge, 32 down.
    QPoint UnitPanelHome() {
        const QWidget* chart = Find("曲线显示");
        return {chart->mapTo(Find("RzPanel18"), QPoint(0, 0)).x() + 2, 32};
    }

    RecordingMessageBoxes boxes;
    // What the tests check is the same in both families; the caption has a test of its own.
    ui::MainWindow window{protocol::Family::Torque, boxes};
};

} // namespace gauge::testing
