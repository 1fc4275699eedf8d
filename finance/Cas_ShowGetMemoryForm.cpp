/*
 * Turns the receipt entry window into its viewer, built from the view description and switched to
 * view mode as soon as it exists.
 */
#include "finance/Cas_ShowGetMemoryForm.h"

namespace finance {

Cas_ShowGetMemoryForm::Cas_ShowGetMemoryForm(QWidget* parent)
    : Cas_EnterGetMemoryForm(viewDescription(), parent)
{
    becomeView();
}

} // namespace finance
