#pragma once

#include "qv_controls.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace Updater {

// A small form-building kit: typed parameters, a scrolling grid that shows one labelled editor per
// parameter, and a dialog that asks for them. Values are read and written as text by the callers.

enum TqvParameterType { ptSeparator, ptString, ptInteger, ptFloat, ptPickList, ptMemo };

struct TPickListOptions {
    QStringList Items;       // the values
    QStringList Description; // texts shown instead of the values
    bool ShowDescription = false;
};

class TqvParameters;
class TqvVerticalGrid;

// One parameter. Inside a grid it owns its editor, and every property change refreshes it there.
class TqvParameter {
public:
    explicit TqvParameter(TqvParameters *owner) : m_owner(owner) {}
    ~TqvParameter();
    TqvParameter(const TqvParameter &) = delete;
    TqvParameter &operator=(const TqvParameter &) = delete;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v);
    enum TCharCase { ecNormal, ecUpperCase, ecLowerCase };
    TCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TCharCase v);
    TqvParameterType ParamType() const { return m_type; }
    void SetParamType(TqvParameterType v);
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar v);
    const TPickListOptions &PickListOptions() const { return m_pick; }
    void SetPickListOptions(const TPickListOptions &v);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    bool Required() const { return m_required; }
    void SetRequired(bool v);
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &v);
    QString AsString() const { return m_value.isNull() ? QString() : m_value.toString(); }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    int Index() const;

    // Every property but the editor.
    void Assign(const TqvParameter &source);
    // The editor of this parameter in its grid (null outside a grid or before the grid made it).
    QWidget *Editor() const { return m_editor; }

private:
    friend class TqvVerticalGrid;
    friend class TqvParameters;
    void changed(bool layout);

    TqvParameters *m_owner; // not owned
    QString m_caption = QStringLiteral("Param");
    TCharCase m_charCase = ecNormal;
    TqvParameterType m_type = ptString;
    QChar m_passwordChar;
    TPickListOptions m_pick;
    bool m_readOnly = false;
    bool m_required = false;
    QVariant m_value;
    bool m_visible = true;
    QPointer<QWidget> m_editor; // owned (its parent is the grid's client)
};

// An owned collection of parameters. The grid's own collection tells the grid of every change.
class TqvParameters {
public:
    explicit TqvParameters(TqvVerticalGrid *grid = nullptr) : m_grid(grid) {}
    TqvParameters(const TqvParameters &) = delete;
    TqvParameters &operator=(const TqvParameters &) = delete;

    TqvParameter *Add(const QString &caption, TqvParameterType type = ptString, const QVariant &value = {});
    int Count() const { return int(m_items.size()); }
    TqvParameter *Items(int index) const { return m_items.at(size_t(index)).get(); }
    TqvParameter *operator[](int index) const { return Items(index); }
    void Clear();
    int IndexOf(const TqvParameter *p) const;
    // Copies every parameter of source (their editors stay).
    void Assign(const TqvParameters &source);
    TqvVerticalGrid *Grid() const { return m_grid; }

private:
    std::vector<std::unique_ptr<TqvParameter>> m_items;
    TqvVerticalGrid *m_grid; // not owned
};

// A scrolling control with one labelled editor per parameter, laid out from the top.
class TqvVerticalGrid : public QScrollArea {
    Q_OBJECT
public:
    explicit TqvVerticalGrid(QWidget *parent = nullptr);
    ~TqvVerticalGrid() override;

    TqvParameters &Params() { return m_params; }
    TLabelLocation LabelPosition() const { return m_labelPosition; }
    // llAbove also sets LeftMargin 0 and BetweenMargin 16, llLeft BetweenMargin 3 and LeftMargin 60.
    void SetLabelPosition(TLabelLocation v);
    int LabelSpacing() const { return m_labelSpacing; }
    void SetLabelSpacing(int v);
    int BetweenMargin() const { return m_betweenMargin; }
    void SetBetweenMargin(int v);
    int BorderMargin() const { return m_borderMargin; }
    void SetBorderMargin(int v);
    int LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int v);
    int RightMargin() const { return m_rightMargin; }
    void SetRightMargin(int v);
    // (Sender, Index): a parameter's value was changed through its editor.
    std::function<void(TqvVerticalGrid *, int)> OnParamChange;

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    // The client the editors live on.
    QWidget *Client() const { return m_client; }

    // Called by the parameters.
    void ParamChanged(TqvParameter *p, bool layout);
    void ParamRemoved(TqvParameter *p);
    void RefreshEditor(TqvParameter *p);
    void UpdateLayout();

Q_SIGNALS:
    // A value was stored from its editor (before OnParamChange).
    void ValueStored(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeEditor(TqvParameter *p);
    void storeValue(TqvParameter *p);

    TqvParameters m_params;
    QWidget *m_client; // owned by the scroll area
    TLabelLocation m_labelPosition = llAbove;
    int m_labelSpacing = 2;
    int m_betweenMargin = 16;
    int m_borderMargin = 8;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_updating = 0;
};

// The window of the parameters dialog: header (picture, caption, description), the grid, and
// "&OK" (default) and "О&тмена" below.
class TfrmParamList : public QDialog {
    Q_OBJECT
public:
    TfrmParamList();
    TqvVerticalGrid *vgParams() const { return m_grid; }
    QWidget *pnlHeader() const { return m_header; }
    QLabel *lbCaption() const { return m_caption; }
    QLabel *lbDescription() const { return m_description; }
    QLabel *imgHeader() const { return m_image; }
    TqvButtonPanel *ButtonPanel() const { return m_buttons; }
    QAction *aiOK() const { return m_ok; }
    // OK is enabled only while every required parameter holds a value that is not blank.
    void aiOKUpdate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_header;
    QLabel *m_image;
    QLabel *m_caption;
    QLabel *m_description;
    TqvVerticalGrid *m_grid;
    TqvButtonPanel *m_buttons;
    QAction *m_ok;
};

// Asks for its parameters in a modal TfrmParamList.
class TqvParamsDialog {
public:
    enum THeaderType { htNone, htOnlyCaption, htStandard };

    QString Title;
    QString HeaderCaption = QStringLiteral("Параметры");
    QString HeaderDescription;
    QIcon HeaderImage;
    bool HeaderImageAppIcon = false;
    THeaderType ShowHeader = htStandard;
    int DialogWidth = 300;
    int DialogHeight = 300;
    int DividerPos = 80;
    TLabelLocation LabelPosition = llLeft;
    TqvParameters Params;
    std::function<void(TqvVerticalGrid *, int)> OnParamsChange;

    TqvParameter *GetParam(int index) const { return Params.Items(index); }
    // True, and the entered values in Params, on OK; false and Params as they were otherwise.
    bool Execute();
    // Makes and fills the window as Execute shows it.
    std::unique_ptr<TfrmParamList> CreateWindow() const;
};

} // namespace Updater
