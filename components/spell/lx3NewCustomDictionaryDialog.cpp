/*
 * Builds the small name dialog in code, with placeholder captions that begin with "xx". When the
 * dialog control reports that its configuration is available, the captions are replaced by strings
 * in the user-interface language, the fonts are applied and the form is widened if its title needs
 * more room. The buttons have no click handlers: their modal results end the dialog, and the name
 * stays in NameEdit for the caller to read.
 */
#include "spell/lx3NewCustomDictionaryDialog.h"

#include "spell/engine/lx3SpellLanguages.h"
#include "spell/lx3Spell.h"

namespace spell {

using namespace vcl;

TNewCustomDictionary::TNewCustomDictionary(TComponent* owner) : TForm(owner, 0) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons({biSystemMenu});
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  SetCaption("xxNew Custom Dictionary");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(231);
  SetClientHeight(102);
  NameEdit = new TEdit(this);
  NameEdit->SetName("NameEdit");
  NameEdit->SetBounds(8, 40, 217, 21);
  NameEdit->SetParent(this);
  NameEdit->SetText("");
  NameEdit->SetTabOrder(0);
  EditLabel = new TLabel(this);
  EditLabel->SetName("EditLabel");
  EditLabel->SetLeft(8);
  EditLabel->SetTop(16);
  EditLabel->SetCaption("xxEnter the new custom dictionary name:");
  // The label refers to the edit, which is why NameEdit is created first although it stands lower
  // on the form.
  EditLabel->SetFocusControl(NameEdit);
  EditLabel->SetParent(this);
  OKButton = new TButton(this);
  OKButton->SetName("OKButton");
  OKButton->SetBounds(70, 72, 75, 23);
  OKButton->SetCaption("xxOK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetParent(this);
  OKButton->SetTabOrder(1);
  CancelButton = new TButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetBounds(150, 72, 75, 23);
  CancelButton->SetCaption("xxCancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetParent(this);
  CancelButton->SetTabOrder(2);
  SetActiveControl(NameEdit);
  DialogControl = new TConfigurationDialogCtrl(this);
  DialogControl->SetName("DialogControl");
  DialogControl->OnConfigurationAvailable = [this](TObject* s) { DialogControlConfigurationAvailable(s); };
}

void TNewCustomDictionary::DialogControlConfigurationAvailable(TObject*) {
  auto* dc = DialogControl;
  SetCaption(dc->GetString(lsNewCustomTitle));
  EditLabel->SetCaption(dc->GetString(lsDlgNewCustom));
  OKButton->SetCaption(dc->GetString(lsDlgOK));
  CancelButton->SetCaption(dc->GetString(lsDlgCancel));
  // Another kind of spell component has no fonts to apply and is passed over. With false the name
  // field takes the controls font too.
  if (auto* spell = dynamic_cast<TLexaSpell3*>(dc->Spell())) spell->ApplyUIFonts(this, false);
  FitToCaption();
}

void TNewCustomDictionary::FitToCaption() {
  // Wide enough for the window manager to show the whole title: the name
  // field and the buttons follow the right edge.
  const Integer grow = WidthForCaption() - Width();
  // The form grows but does not shrink. If the title needs 300 and the window is 237 wide, grow is
  // 63: the client width goes from 231 to 294, the edit from 217 to 280, and Cancel moves from 150
  // to 213, still 6 short of the right edge.
  if (grow <= 0) return;
  SetClientWidth(ClientWidth() + grow);
  NameEdit->SetWidth(NameEdit->Width() + grow);
  OKButton->SetLeft(OKButton->Left() + grow);
  CancelButton->SetLeft(CancelButton->Left() + grow);
}

}  // namespace spell
