#pragma once

class QLabel;
class QStatusBar;
class QWidget;

namespace core {

// The status bar of a function window: the sunken caption "操作提示" and the hint line
// (hint) beside it, where toolbar buttons and boxes write what they do.
QStatusBar* hintStatusBar(QWidget* parent, QLabel* hint);

} // namespace core
