#pragma once
// A one-line label that shortens a text too long for its width with an ellipsis and shows the
// whole text in its tooltip, so that a long test name never widens the window it sits in.

#include <QLabel>

namespace gauge::exports {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return FFullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString FFullText;
};

} // namespace gauge::exports
