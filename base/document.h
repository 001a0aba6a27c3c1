#pragma once

#include <algorithm>
#include <vector>

#include "base/singleton.h"

namespace liba {

// An observable model: the process-wide instance of `T`, to which views
// attach to hear of its changes. The list does not own its views; each view
// attaches when made and detaches when destroyed, so views must go before the
// document does.
template <typename T, typename HintType>
class Document : public Singleton<T> {
 public:
  class View {
   public:
    // Attaches to the end of the document's list: views made earlier hear of
    // a change first. The document must exist.
    View() { document().views_.push_back(this); }
    virtual ~View() {
      auto& views = document().views_;
      views.erase(std::remove(views.begin(), views.end(), this), views.end());
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    virtual void update(const HintType&) {}

   private:
    static Document& document() {
      T* instance = Singleton<T>::instance();
      if (!instance) os::fatal_error(u"Document::View::View()", u"no document to view");
      return *instance;
    }
  };

  // Tells every attached view, in the order they attached.
  void notify(const HintType& hint) {
    // A view may detach itself while it is told; the copy keeps the walk
    // valid, and a view gone meanwhile is not told.
    const std::vector<View*> views = views_;
    for (View* view : views)
      if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->update(hint);
  }

 protected:
  Document() = default;
  ~Document() = default;

 private:
  std::vector<View*> views_;
};

}  // namespace liba
