#pragma once

#include "pullrequest.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ActionStatus;
class AppModel;
class ElidedLabel;
class MarkdownPageView;
class PRDetail;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class Spinner;

// The description section of the detail pane: collapsed, a line with the description's first
// meaningful line; expanded, GitHub's rendering of it as a page. "Edit" opens the markdown in
// place, with a preview through GitHub's renderer and Save. An edit belongs to the pull
// request it was started on: it is saved only there, and showing another pull request drops it.
class PRDescriptionView : public QWidget
{
    Q_OBJECT

public:
    PRDescriptionView(AppModel *model, PullRequest pr, PRDetail *detail, QWidget *parent = nullptr);

    // Shows another pull request (or a newer copy of this one). Another id resets the
    // section: collapsed, no edit, no preview, no message.
    void setPullRequest(PullRequest pr, PRDetail *detail);
    const PullRequest &pullRequest() const { return m_pr; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isEditing() const { return m_draft.has_value(); }
    const std::optional<QString> &draft() const { return m_draft; }
    bool isPreviewing() const { return m_previewing; }
    // The rendered page's height as shown: its reported height, at least 24, at most maxHeight.
    int renderedHeight() const;
    // Whether the description shows as plain text because its page could not be shown.
    bool showsPlainText() const;

    void startEditing();
    void setDraftText(const QString &text);
    void setPreviewing(bool previewing);
    void cancelEditing();
    void save();

    // The pages of the rendered description and of the preview, made on first use: no web
    // engine starts before a description is expanded.
    // Null when the page module cannot be loaded: the description then shows as plain text, and
    // the preview says it could not be displayed.
    MarkdownPageView *renderedView();
    MarkdownPageView *previewView();
    ActionStatus *status() const { return m_status; }
    QPushButton *saveButton() const { return m_save; }

public Q_SLOTS:
    void setMaxHeight(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeader();
    void buildRendered();
    void buildEditor();
    void refresh();
    void refreshRendered();
    void loadDescription();
    void renderPreview();
    void applyHeights();
    void buildPlainText();
    // A page's reported height as shown: at least 24, at most maxHeight.
    int shownHeight(double reported) const;

    AppModel *m_model;
    PullRequest m_pr;
    QPointer<PRDetail> m_detail;
    int m_maxHeight = 160;
    bool m_expanded = false;
    std::optional<QString> m_draft;
    // The pull request the open edit was started on; a save goes there only.
    std::optional<PullRequest> m_editing;
    bool m_previewing = false;
    std::optional<QString> m_previewHTML;
    quint64 m_previewGeneration = 0;
    double m_height = 0;
    double m_previewHeight = 0;
    QString m_loadedBody;
    bool m_loadedOnce = false;

    QToolButton *m_toggle;
    QLabel *m_chevron;
    ElidedLabel *m_summary;
    QToolButton *m_edit;
    QWidget *m_content;
    QStackedWidget *m_renderedStack;
    QLabel *m_empty;
    Spinner *m_renderedSpinner;
    MarkdownPageView *m_rendered = nullptr;
    QWidget *m_plain;
    QPlainTextEdit *m_plainText;
    QWidget *m_editor;
    QTabBar *m_tabs;
    QStackedWidget *m_editArea;
    QPlainTextEdit *m_text;
    Spinner *m_previewSpinner;
    QWidget *m_previewBox;
    MarkdownPageView *m_preview = nullptr;
    ActionStatus *m_status;
    QPushButton *m_save;
};
