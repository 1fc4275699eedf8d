/*
 * Maps each report window's component name, spelled exactly as its class name, to a factory that
 * builds a fresh window of that class. Because each lambda creates a new object, every request
 * through the registry gets its own window rather than a shared one. A renamed class therefore
 * needs its string changed here too, or the registry would hand out the old name.
 */
#include "reports/ReportsModule.h"

#include "core/WindowRegistry.h"
#include "reports/Rep_LibCountInOutFrom.h"
#include "reports/Rep_LibFlowReportFrom.h"
#include "reports/Rep_LibSortValueReportForm.h"
#include "reports/Rep_LibStatusFrom.h"
#include "reports/Rep_MustMemoryForm.h"
#include "reports/Rep_ProductNoteStatusFrom.h"
#include "reports/Rep_PurchasReports.h"
#include "reports/Rep_SendGoodsReportForm.h"

namespace reports {

void registerWindows()
{
    core::registerWindow(QStringLiteral("Rep_LibCountInOutFrom"), [] { return new Rep_LibCountInOutFrom; });
    core::registerWindow(QStringLiteral("Rep_LibFlowReportFrom"), [] { return new Rep_LibFlowReportFrom; });
    core::registerWindow(QStringLiteral("Rep_LibSortValueReportForm"),
                         [] { return new Rep_LibSortValueReportForm; });
    core::registerWindow(QStringLiteral("Rep_LibStatusFrom"), [] { return new Rep_LibStatusFrom; });
    core::registerWindow(QStringLiteral("Rep_MustGetMemoryFrom"), [] { return new Rep_MustGetMemoryFrom; });
    core::registerWindow(QStringLiteral("Rep_MustPayMemoryFrom"), [] { return new Rep_MustPayMemoryFrom; });
    core::registerWindow(QStringLiteral("Rep_PurchasTotalReportForm"),
                         [] { return new Rep_PurchasTotalReportForm; });
    core::registerWindow(QStringLiteral("Rep_PurchasPriceChangeForm"),
                         [] { return new Rep_PurchasPriceChangeForm; });
    core::registerWindow(QStringLiteral("Rep_SendGoodsReportForm"),
                         [] { return new Rep_SendGoodsReportForm; });
    core::registerWindow(QStringLiteral("Rep_ProductNoteStatusFrom"),
                         [] { return new Rep_ProductNoteStatusFrom; });
}

} // namespace reports
