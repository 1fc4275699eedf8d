#pragma once

class QComboBox;

namespace masterdata {

// The read-only organisation box of the warehouse and department windows: the signed-in
// organisation's name as its text, its number as the key.
void fillOrganisationBox(QComboBox* box);

} // namespace masterdata
