#pragma once
// The small building blocks of the main window: named buttons, captions, value labels, boxes
// and read-only grids, so that every component gets its name the same way.

class QFrame;
class QLabel;
class QPushButton;
class QString;
class QTableView;
class QWidget;

namespace gauge::ui {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// A remote-key button: its Tag, the key code, is the dynamic property "tag".
QPushButton* MakeKeyButton(QWidget* parent, const char* name, const QString& caption, int tag);
// A fixed caption beside a value.
QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text);
// A label showing a value. Its accessible name is its text, so its component name goes into
// the accessible description.
QLabel* MakeValueLabel(QWidget* parent, const char* name);
QFrame* MakeBox(QWidget* parent, const char* name);
// Ctrl+End reaches the last row however many the model has still to read.
QTableView* MakeGrid(QWidget* parent, const char* name);

} // namespace gauge::ui
