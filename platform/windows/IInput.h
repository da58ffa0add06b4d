// The input service, as far as the scene objects ask it.
#pragma once

#include <memory>

namespace Orvex {

class CWidget;

class IInput {
public:
    virtual ~IInput() = default;
    // The active-widgets filter: whether the widget may receive input now.
    virtual bool AdmitsWidget(const std::shared_ptr<CWidget>& widget) = 0;
};

} // namespace Orvex
