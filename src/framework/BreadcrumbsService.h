/*
 * Declares the trail service, which holds handles instead of owning its views, so a page may be
 * destroyed elsewhere at any time.
 */
#pragma once

#include <memory>

#include "framework/IBreadcrumbsService.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Injector.h"

namespace kolvar::framework {

class BreadcrumbsService : public IBreadcrumbsService {
public:
    void Inject(inject::Injector& in);

    // Counts living pages only, after a purge.
    int32_t Length() const override { return static_cast<int32_t>(Live().size()); }
    std::vector<ViewRef> GetList() const override { return Live(); }
    void Add(engine::View& view) override;
    engine::View* Pop(engine::View* target = nullptr) override;
    bool Remove(engine::View& view) override;
    void Reset() override;
    engine::View* GetFirst() const override;
    engine::View* GetLast() const override;
    std::string ToString() const override;

private:
    // Pages whose views were destroyed behind the trail's back are forgotten.
    std::vector<ViewRef> Live() const;
    // Call it after trail_ has been edited, since it reports the length at that moment.
    void Changed();

    std::shared_ptr<IViewManagerService> views_;
    std::shared_ptr<BreadcrumbsUpdatedSignal> updated_;
    // Mutable because the const readers purge it through Live().
    mutable std::vector<ViewRef> trail_;
};

}  // namespace kolvar::framework
