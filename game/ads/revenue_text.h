// Amounts of money as text for the outside services. The form is fixed, never the device's number
// format: a receiver reads "0.00125", while a comma-decimal locale would write "0,00125" and the
// figure would be misread or dropped on the way.
#pragma once

#include <string>

namespace Services {

// The shortest fixed-point text that reads back as exactly `value` ("0.00125", "12", "-0.5").
std::string RevenueText(double value);

}  // namespace Services
