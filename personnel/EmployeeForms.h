#pragma once

#include "core/Field.h"
#include "core/RecordEditForm.h"

#include <span>

namespace personnel {

// What the employee windows share: the employee's boxes and the four grids of detail rows
// (schooling, work history, family, conduct), declared once.
std::span<const core::Field> employeeFields();
std::span<const core::DetailGrid> employeeDetails();
const core::PhotoField& employeePhoto();

// The next number of a department: the department number and a six-digit sequence after the
// highest number of the department in the organisation (1801000001, 1801000002, ...). Throws
// core::NumberingError after 999999, db::Error when the database fails.
QString nextEmployeeNumber(db::Connection& connection, const QString& organisation,
                           const QString& department);

} // namespace personnel
