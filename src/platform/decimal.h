#pragma once
// The user's decimal separator: one process-wide setting, the locale's by default
// ("," under Czech settings), overridable with --decimal-separator.
namespace lestra::platform {

char decimalSeparator();
void setDecimalSeparator(char c);  // '.' or ','
// Takes the separator of the environment's LC_NUMERIC locale.
void resetDecimalSeparatorFromLocale();

}  // namespace lestra::platform
