#pragma once
// The chunk editor's main window: the chunk's entries in a tree with the standard list
// commands (context menu and keys) on the selected entry within its chunk, the chunk as
// editable text (also a text that does not read, as it is), undo and redo, find and go to line,
// a texture preview, a help pane and recent files.
#include <wx/fdrepdlg.h>
#include <wx/frame.h>

#include <functional>
#include <memory>

#include "chunkedit_doc.h"
#include "chunkedit_textview.h"

class wxStaticText;
class wxTextCtrl;
class wxTreeEvent;
class wxUpdateUIEvent;
class kvx_CChunkEditPreview;
class kvx_CChunkEditRecent;
class kvx_CChunkEditTree;
class kvx_CGuiUtilCtxMenu;
class kvx_CGuiInterfEnvStd;

class kvx_CChunkEditFrame : public wxFrame {
 public:
  // env must outlive the frame.
  explicit kvx_CChunkEditFrame(kvx_CGuiInterfEnvStd* env);
  ~kvx_CChunkEditFrame() override;

  // Each reports a failure in a message box. A file whose text does not read opens too: its
  // text as it is, the caret on the error, the error in the status bar and in the tree's
  // place; a store that reads it (Save, any command) makes it the document's chunk.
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
  kvx_CChunkEditTree* GetTree() const noexcept { return tree; }
  kvx_CChunkEditTextView* GetTextView() const noexcept { return textView; }
  kvx_CChunkEditPreview* GetPreview() const noexcept { return preview; }
  wxTextCtrl* GetHelpPane() const noexcept { return helpPane; }
  // What stands in the tree's place while the text does not read; hidden otherwise.
  wxStaticText* GetBrokenNote() const noexcept { return brokenNote; }
  wxFindReplaceDialog* GetFindDialog() const noexcept { return findDialog; }
  // The list's context menu while it is popped up, null otherwise.
  wxMenu* GetOpenContextMenu() const noexcept { return openContextMenu; }

  enum : int {
    IdChooseValue = wxID_HIGHEST + 1,
    IdFindNext,
    IdGotoLine,
  };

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
  void OpenAsked(const kvx_CUtilStr& path);
  void NewChunk();
  void Revert();
  // What the user did that started event, as the failure box names it.
  wxString CalcActionName(const wxEvent* event) const;
  // The text's edits into the chunk, as a step of the history; false when the text does not
  // read (the user was asked).
  bool StoreText();
  // Shows the document's chunk afresh: tree, text (caret kept), preview, title.
  void ShowChunk();
  void ShowBroken(const kvx_CChunkEditDoc::BrokenText& broken);
  // Shows what change did: its rows and its lines only, while the text is the writer's text of
  // the chunk before; then selects the entry at the change.
  void ShowChange(const kvx_CChunkEditDoc::Change& change);
  void UpdateText(const kvx_CChunkEditDoc::Change& change);
  void SetBroken(const wxString& error);
  void UpdateTitle();
  void UpdatePreview();
  void ShowError(const std::string& text);
  // The selected entry's chunk and index; false when none is selected.
  bool GetSelected(kvx_CChunkEditDoc::Path& parent, kvx_CUtilRyxChunk*& chunk, int& index) const;
  void EditValue();
  void ChooseValue();
  // The one string of the selected entry through a dialog (value edited in place, prompt
  // shown); a confirmed edit goes into the chunk.
  using StrDialog = std::function<bool(kvx_CUtilStr& value, const kvx_CUtilStr& prompt)>;
  void EditSelectedStr(const StrDialog& ask);
  void RenameSelected();
  void UndoRedo(bool back);
  void ShowFind();
  void FindNext();
  void GotoLine();
  void ShowHelpText(const kvx_CUtilStr& topic);
  bool CanRunListCommand(int id) const;

  void OnMenu(wxCommandEvent& event);
  void OnUpdateUI(wxUpdateUIEvent& event);
  void OnTreeMenu(wxTreeEvent& event);
  int PopupContextMenu(kvx_CGuiUtilCtxMenu& menu, const wxPoint& pos);
  void OnTreeSelect(wxTreeEvent& event);
  // The selected entry in the text (the caret on it), the status bar and the preview.
  void ShowSelected();
  void OnFind(wxFindDialogEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);

  kvx_CGuiInterfEnvStd* env;
  kvx_CChunkEditDoc doc;
  TextNotif textNotif;
  kvx_CChunkEditTree* tree = nullptr;
  wxStaticText* brokenNote = nullptr;
  kvx_CChunkEditTextView* textView = nullptr;
  kvx_CChunkEditPreview* preview = nullptr;
  wxTextCtrl* helpPane = nullptr;
  wxMenu* openContextMenu = nullptr;
  std::unique_ptr<kvx_CChunkEditRecent> recent;
  // Down, as an editor searches unless told otherwise.
  wxFindReplaceData findData{wxFR_DOWN};
  wxFindReplaceDialog* findDialog = nullptr;
  // Whether the text is the writer's text of the document's chunk, line for line: then a
  // change replaces the lines of its entries alone.
  bool textIsWritten = true;
  // Set while the activation check asks: the box's closing activates the window again.
  bool askingAboutDisk = false;
  // Set while a command selects the entry it changed: it shows the entry itself.
  bool selectingQuietly = false;
};
