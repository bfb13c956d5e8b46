// EPropCtrl: a property grid whose properties are fields of a host (IPropertyHost), bound by
// pointer. The host describes them in pages and groups; the grid reads and writes the fields.
// The scripted user's set_prop(ctrl, label, text [, n]) sets the n-th property of that label
// (from 0): the text is parsed by the property's type and refused (a mismatch) when it does not
// parse or lies outside the range; otherwise the field is written and the host's two change
// slots are called.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/afxwin.h"

class EPropCtrl;

class IPropertyHost {
 public:
  virtual void GetProperties(EPropCtrl* pList) = 0;
  virtual bool PropertyChanging(const void* pProperty, void* pNewValue) = 0;
  virtual bool IsPropertyEnabled(const void* pProperty) = 0;
  virtual ~IPropertyHost() = default;
};

class EProperty {
 public:
  enum class Kind { Text, Int, Real, Choice, Check };
  Kind kind;
  CString page;
  CString group;
  CString label;
  void* field;
  CString unit;
  double min = 0.0, max = 0.0;  // a range when min < max
  std::vector<std::pair<CString, int>> choices;

  // Choice: one entry and the value it stands for.
  EProperty* AddCombobox(LPCTSTR text, int value) {
    choices.emplace_back(text, value);
    return this;
  }
  // The field as text.
  CString GetText() const;
  // Writes the parsed text to the field; false (nothing written) when it does not parse or fits.
  bool SetText(const std::string& text);
};

class EPropCtrl : public CWnd {
 public:
  EPropCtrl();
  ~EPropCtrl() override;

  // A child window in the given rectangle of the parent, with the given id.
  BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
  // Attaches a host (null: none) and lets it describe its properties.
  void SetPropertyHost(IPropertyHost* pHost);
  IPropertyHost* GetPropertyHost() const { return m_host; }

  void StartTab(LPCTSTR title);
  void StartGroup(LPCTSTR title);
  EProperty* AddPropString(IPropertyHost* pHost, LPCTSTR label, CString* field);
  EProperty* AddPropInt(IPropertyHost* pHost, LPCTSTR label, int* field);
  EProperty* AddPropDouble(IPropertyHost* pHost, LPCTSTR label, double* field, LPCTSTR unit = "", double min = 0.0,
                           double max = 0.0);
  EProperty* AddPropCombo(IPropertyHost* pHost, LPCTSTR label, int* field);
  EProperty* AddPropCheck(IPropertyHost* pHost, LPCTSTR label, bool* field);
  // The text shown under the list.
  void SetListText(LPCTSTR text) { m_list_text = text; }
  const CString& GetListText() const { return m_list_text; }
  // Shows the fields' values again.
  void RefreshHostList();

  const std::vector<std::unique_ptr<EProperty>>& Properties() const { return m_props; }
  // The n-th property of a label, or null.
  EProperty* FindProperty(const std::string& label, int n = 0) const;
  // Sets a property from text as a person would; false when refused.
  bool SetPropertyText(EProperty* prop, const std::string& text);

 protected:
  static constexpr int kRowHeight = 18;
  // A row a page title and a group title where they change, on the face colour; a row a
  // property on white, its label on the left and its value (with its unit) on the right; the
  // list text below the rows.
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  EProperty* Add(EProperty::Kind kind, LPCTSTR label, void* field);

  IPropertyHost* m_host = nullptr;
  CString m_page, m_group, m_list_text;
  std::vector<std::unique_ptr<EProperty>> m_props;
};
