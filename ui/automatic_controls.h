#pragma once

#include <memory>
#include <string>

namespace rirezar {

class Container;
class Control;

// The control a form section lists by kind ("Auto.Button", "Auto.Frame",
// "Auto.Picture", "Auto.Panel"), registered in the container under the name
// as its id and reading its own section; null for a kind this framework
// does not make.
std::unique_ptr<Control> make_automatic_control(const std::u16string& kind, Container& container,
                                                const std::u16string& name);

}  // namespace rirezar
