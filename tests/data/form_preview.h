#pragma once

// A shipped form as the screens will build it, for looking at: every
// control of the form section made as the framework's control of its kind
// (told by its id: "btn" buttons, "chk" check boxes, "pb" progress bars,
// "panel" panels over their template, "panelBoost" a cyclobox, "MenuMain"
// the menu bar, anything else a frame), filled with sample texts and
// values. The notes list and the button list show as frames of their
// background until the grid draws them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/shipped_data.h"
#include "ui/control_button.h"
#include "ui/control_check_box.h"
#include "ui/control_cyclobox.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/control_panel.h"
#include "ui/control_picture.h"
#include "ui/control_progress.h"
#include "ui/form.h"
#include "ui/menu_main_button.h"
#include "ui/menu_manager.h"

namespace data_test {

class FormPreview : public rirezar::Form {
 public:
  FormPreview(rirezar::Form* parent, rirezar::Properties& skin, const skinc::Skin& model, const std::u16string& name)
      : Form(parent, &skin, name, nullptr), skin_(skin), model_(model) {
    build(*this, name, u"");
  }
  ~FormPreview() override {
    // Children before the panels that hold them.
    while (!controls_.empty()) controls_.pop_back();
  }

  // A control by its path of ids ("panelPlay/panelLevels/chkVAS"); null
  // when the form has none.
  rirezar::Control* at(const std::u16string& path) const {
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
  }
  // Every control made, with its path.
  const std::map<std::u16string, rirezar::Control*>& controls() const { return by_path_; }

  // Soft keys as the main screen has them while idle.
  void add_idle_soft_keys() {
    soft_keys_.push_back(
        std::make_unique<rirezar::MenuMainSubMenu>(*this, u"Menu", u":)", 10, rirezar::menu_name::right_soft_key));
    soft_keys_.push_back(
        std::make_unique<rirezar::MenuMainButton>(*this, u"Record", u":)", 20, rirezar::menu_name::left_soft_key));
  }

 private:
  static bool starts(const std::u16string& id, std::u16string_view prefix) { return id.rfind(prefix, 0) == 0; }

  std::u16string sample_text(const std::u16string& id) const {
    static const std::map<std::u16string, std::u16string> samples = {
        {u"frmFolder", u"My Sonalin"},
        {u"frmDate", u"12/15/26 14:32"},
        {u"frmSize", u"1.4M"},
        {u"frmTitle", u"Note Tuesday, December 15, 2026 14-32-05.mp3"},
        {u"frmInfo", u"44kHz 16bit 64kbps"},
        {u"btnClock", u"0:05:07"},
        {u"frmFileName", u"Anna Berg Tuesday, December 15, 2026 09-12-44.mp3"},
        {u"frmFormat", u"mp3"},
        {u"frmDuration", u"0:05:07"},
        {u"frmChannels", u"1"},
        {u"frmSampleRate", u"44100"},
        {u"frmBitRate", u"64000"},
        {u"frmBits", u"16"},
        {u"frmTime", u"Tuesday, December 15, 2026 09:12:44"},
    };
    auto it = samples.find(id);
    return it == samples.end() ? u"" : it->second;
  }

  void build(rirezar::Container& container, const std::u16string& form_name, const std::u16string& prefix) {
    const skinc::Form* form = find_form(model_, form_name);
    if (!form) return;
    for (const skinc::Node& node : form->controls) {
      bool automatic = false;
      for (const auto& [auto_name, type] : form->autos) automatic = automatic || auto_name == node.name;
      if (!automatic) make(container, node, prefix);
    }
  }

  std::u16string template_of(const skinc::Node& node) const {
    for (const skinc::Property& p : node.properties)
      if (p.name == u"FormTemplate")
        if (const auto* text = std::get_if<std::u16string>(&p.value)) return *text;
    return u"";
  }

  void make(rirezar::Container& container, const skinc::Node& node, const std::u16string& prefix) {
    constexpr auto own = rirezar::PropertySource::own_section;
    const std::u16string& id = node.name;
    std::unique_ptr<rirezar::Control> control;
    if (id == u"MenuMain") {
      control = std::make_unique<rirezar::ControlMenuMain>(container, id, own);
    } else if (starts(id, u"panelBoost")) {
      auto choice = std::make_unique<rirezar::ControlCyclobox>(container, id, own);
      choice->set_items({skin_.translate(u"Boost_off"), skin_.translate(u"Boost_on1"),
                         skin_.translate(u"Boost_on2"), skin_.translate(u"Boost_on3")});
      choice->set_index(1);
      control = std::move(choice);
    } else if (starts(id, u"panel")) {
      auto panel = std::make_unique<rirezar::ControlPanel>(container, id, own);
      rirezar::Container& inner = *panel->get_panel_container();
      by_path_[prefix + id] = panel.get();
      controls_.push_back(std::move(panel));
      build(inner, template_of(node), prefix + id + u"/");
      return;
    } else if (starts(id, u"chk")) {
      auto check = std::make_unique<rirezar::ControlCheckBox>(container, id, own);
      check->set_checked(true);
      check->set_enabled(false);
      control = std::move(check);
    } else if (starts(id, u"pb")) {
      auto bar = std::make_unique<rirezar::ControlProgress>(container, id, own);
      bar->set_value(id == u"pbRight" ? 0.45 : 0.6);
      control = std::move(bar);
    } else if (starts(id, u"btn")) {
      auto button = std::make_unique<rirezar::ControlButton>(container, id, own);
      if (const std::u16string text = sample_text(id); !text.empty()) button->set_text(text);
      control = std::move(button);
    } else if (starts(id, u"pic")) {
      control = std::make_unique<rirezar::ControlPicture>(container, id, own);
    } else {
      auto frame = std::make_unique<rirezar::ControlFrame>(container, id, own);
      if (const std::u16string text = sample_text(id); !text.empty()) frame->set_text(text);
      control = std::move(frame);
    }
    by_path_[prefix + id] = control.get();
    controls_.push_back(std::move(control));
  }

  rirezar::Properties& skin_;
  const skinc::Skin& model_;
  std::vector<std::unique_ptr<rirezar::Control>> controls_;
  std::vector<std::unique_ptr<rirezar::MenuMainButton>> soft_keys_;
  std::map<std::u16string, rirezar::Control*> by_path_;
};

}  // namespace data_test
