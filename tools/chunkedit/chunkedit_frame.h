#pragma once
// The chunk editor's main window: the chunk's top-level entries in a list with the standard
// list commands (context menu and keys), the chunk as editable text, a texture preview and a
// help pane.
#include <wx/frame.h>

#include <functional>

#include "chunkedit_doc.h"
#include "gui/util/gui_util_ryxtextctrl.h"

class wxListBox;
class wxTextCtrl;
class kvx_CChunkEditPreview;
class kvx_CGuiUtilCtxMenu;
class kvx_CGuiInterfEnvStd;

class kvx_CChunkEditFrame : public wxFrame {
 public:
  // env must outlive the frame.
  explicit kvx_CChunkEditFrame(kvx_CGuiInterfEnvStd* env);
  ~kvx_CChunkEditFrame() override;

  // Each reports a failure in a message box.
  bool OpenFile(const kvx_CUtilStr& path);
  // Reads the text into the chunk first: a syntax error puts the caret on it and asks; with
  // either answer nothing is written and the document stays unsaved. A file this process may
  // not write is not replaced: the user is told so and offered Save As. The document's own
  // file, changed on disk since it was read or saved, is overwritten only if the user says so
  // (or reloaded, or left alone).
  bool Save();
  bool SaveAs(const kvx_CUtilStr& path);
  // Tells the user that what event started failed, and why (the application's catch calls it
  // for an exception that left a handler). The document and the unsaved text stay.
  void ShowFailure(const wxEvent* event, const wxString& reason);
  // A list command (the standard command identifiers) on the selected entry.
  void RunListCommand(int cmdId);

  kvx_CChunkEditDoc& GetDoc() noexcept { return doc; }
  wxListBox* GetList() const noexcept { return list; }
  kvx_CGuiUtilRyxTextCtrl* GetTextView() const noexcept { return textView; }
  kvx_CChunkEditPreview* GetPreview() const noexcept { return preview; }
  wxTextCtrl* GetHelpPane() const noexcept { return helpPane; }
  // The list's context menu while it is popped up, null otherwise.
  wxMenu* GetOpenContextMenu() const noexcept { return openContextMenu; }

  enum : int { IdChooseValue = wxID_HIGHEST + 1 };

 private:
  class TextNotif : public kvx_CGuiUtilRyxTextCtrlNotif {
   public:
    explicit TextNotif(kvx_CChunkEditFrame& frame) : frame(frame) {}
    void NotifTextChanged() override;

   private:
    kvx_CChunkEditFrame& frame;
  };

  void BuildMenus();
  void BuildLayout();
  // The file dialog, then SaveAs; false when cancelled.
  bool ChooseAndSave();
  bool OfferSaveAs(const kvx_CUtilStr& path);
  // wxID_YES overwrite, wxID_NO reload, anything else cancel.
  int AskChangedOnDisk(const kvx_CUtilStr& path);
  void Reload();
  // Whether unsaved changes may go: saved, or let go by the user; false to stay.
  bool ConfirmDiscard(const wxString& question);
  // What the user did that started event, as the failure box names it.
  wxString CalcActionName(const wxEvent* event) const;
  // The text's edits into the chunk; false when the text does not read (the user was asked).
  bool StoreText();
  // Shows the chunk again: list, text (caret kept), preview, title.
  void ShowChunk(int select);
  void UpdateTitle();
  void UpdatePreview();
  void ShowError(const std::string& text);
  void EditValue();
  void ChooseValue();
  // The one string of entry index through a dialog (value edited in place, prompt shown); a
  // confirmed edit goes into the chunk.
  using StrDialog = std::function<bool(kvx_CUtilStr& value, const kvx_CUtilStr& prompt)>;
  void EditStrAt(int index, const StrDialog& ask);
  void RenameSelected();
  void ShowHelpText(const kvx_CUtilStr& topic);

  void OnMenu(wxCommandEvent& event);
  void OnListContextMenu(wxContextMenuEvent& event);
  int PopupContextMenu(kvx_CGuiUtilCtxMenu& menu, const wxPoint& pos);
  void OnListSelect(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);

  kvx_CGuiInterfEnvStd* env;
  kvx_CChunkEditDoc doc;
  TextNotif textNotif;
  wxListBox* list = nullptr;
  kvx_CGuiUtilRyxTextCtrl* textView = nullptr;
  kvx_CChunkEditPreview* preview = nullptr;
  wxTextCtrl* helpPane = nullptr;
  wxMenu* openContextMenu = nullptr;
  // Set while the activation check asks: the box's closing activates the window again.
  bool askingAboutDisk = false;
};
