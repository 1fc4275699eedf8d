#pragma once

#include "core/FunctionWindow.h"

class QLabel;

namespace app {

// Stands for a function whose window is not built yet: it opens like the real one (rights
// check, caption, one per component name) and says that the function is not available.
class PlaceholderWindow : public core::FunctionWindow
{
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override { return {420, 200}; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateText();

    QLabel* m_label;
};

} // namespace app
