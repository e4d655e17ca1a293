/*
 * Gives the type's name cut before its first '<', if any.
 */
#include "headline/view_type.hpp"

namespace headline {

std::string view_type_name(const ViewType& type) { return std::string(type.name.substr(0, type.name.find('<'))); }

}  // namespace headline
