/*
 * Makes the warehouse forms openable by name: each call to core::registerWindow pairs a string key
 * with a lambda that heap-allocates one form class with its default constructor. Every key is
 * spelled exactly like the class its lambda builds, so a lookup by class name reaches the matching
 * form. The lambdas capture nothing, so they hold no shared state, and a form is built only when a
 * stored factory is invoked.
 */
#include "warehouse/WarehouseModule.h"

#include "core/WindowRegistry.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"
#include "warehouse/Lib_FindInLibNoteForm.h"
#include "warehouse/Lib_FindOutLibNoteForm.h"
#include "warehouse/Lib_ShowInLibNoteForm.h"
#include "warehouse/Lib_ShowOutLibNoteForm.h"
#include "warehouse/OtherRequestForms.h"
#include "warehouse/Lib_CheckLibBoxForm.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"
#include "warehouse/StockQueryForms.h"

namespace warehouse {

// The registrations have no dependencies on one another, so their order carries no meaning; how a
// repeated call or a duplicate key is treated depends on core::registerWindow.
void registerWindows()
{
    // Each invocation of a factory like this one returns a fresh, separate form instance through
    // new, never a shared or cached one.
    core::registerWindow(QStringLiteral("Lib_EnterInLibNoteForm"), [] { return new Lib_EnterInLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_ShowInLibNoteForm"), [] { return new Lib_ShowInLibNoteForm; });
    // The break before the lambda is only line wrapping; the registration works the same as the
    // single-line ones.
    core::registerWindow(QStringLiteral("Lib_EnterOutLibNoteForm"),
                         [] { return new Lib_EnterOutLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_ShowOutLibNoteForm"), [] { return new Lib_ShowOutLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_FindInLibNoteForm"), [] { return new Lib_FindInLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_FindOutLibNoteForm"), [] { return new Lib_FindOutLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_OtherOutRequestForm"), [] { return new Lib_OtherOutRequestForm; });
    core::registerWindow(QStringLiteral("Lib_ListOtherRequestCheckForm"),
                         [] { return new Lib_ListOtherRequestCheckForm; });
    core::registerWindow(QStringLiteral("Lib_CheckOtherRequestForm"),
                         [] { return new Lib_CheckOtherRequestForm; });
    core::registerWindow(QStringLiteral("Lib_FindOtherRequestForm"), [] { return new Lib_FindOtherRequestForm; });
    core::registerWindow(QStringLiteral("Lib_ShowOtherRequestForm"), [] { return new Lib_ShowOtherRequestForm; });
    core::registerWindow(QStringLiteral("Lib_CheckLibBoxForm"), [] { return new Lib_CheckLibBoxForm; });
    core::registerWindow(QStringLiteral("Lib_EnterCheckLibNoteForm"),
                         [] { return new Lib_EnterCheckLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_ShowCheckLibNoteForm"), [] { return new Lib_ShowCheckLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_FindCheckLibNoteForm"), [] { return new Lib_FindCheckLibNoteForm; });
    core::registerWindow(QStringLiteral("Lib_FindLibValueForm"), [] { return new Lib_FindLibValueForm; });
    core::registerWindow(QStringLiteral("Lib_AlterLibValueForm"), [] { return new Lib_AlterLibValueForm; });
}

} // namespace warehouse
