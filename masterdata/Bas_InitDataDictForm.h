#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// The data dictionary: short named values of the organisation grouped in categories (units,
// payment methods, processes, ...). One window serves every category; the menu item that
// opens it passes its caption as the category, and that caption is both the window's title
// and the 项目 stored with each value. Other windows read a category by the same caption.
class Bas_InitDataDictForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitDataDictForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();

    // "category": the category to show from now on. An empty one leaves the window as it is.
    void applyExtras(const QVariantMap& extras) override;
    void setCategory(const QString& category);
    const QString& category() const { return subset(); }
};

} // namespace masterdata
