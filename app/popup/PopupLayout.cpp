/*
 * Creates the UI nodes that code-built dialogs are assembled from: Rect makes a centred node,
 * Panel and Label put a component on one, and MakeButton stacks a Button and a Label on a Panel.
 */
#include "app/popup/PopupLayout.h"

using namespace drift;

GameObject* PopupLayout::Rect(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    RectTransform* rt = go->rectTransform();
    // Anchors and pivot all at the middle make anchoredPosition an offset between centres: pos {0,
    // 260} puts the child's centre 260 units above the parent's, whatever the parent's size.
    rt->anchorMin = Vector2(0.5f, 0.5f);
    rt->anchorMax = Vector2(0.5f, 0.5f);
    rt->pivot = Vector2(0.5f, 0.5f);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

Image* PopupLayout::Tint(const std::string& name, Transform& parent, Color color) {
    GameObject* go = GameObject::CreateUI(name, &parent);
    go->rectTransform()->StretchToParent();
    Image* image = go->AddComponent<Image>();
    image->color = color;
    return image;
}

Image* PopupLayout::Panel(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color color) {
    Image* image = Rect(name, parent, pos, size)->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* PopupLayout::Label(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, int fontSize,
                         Color color) {
    Text* text = Rect(name, parent, pos, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->alignment = TextAnchor::MiddleCenter;
    // Text lets taps through, so one on a button's label still lands on the image behind it.
    text->raycastTarget = false;
    return text;
}

Button* PopupLayout::MakeButton(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color color,
                                const std::string& label) {
    Image* image = Panel(name, parent, pos, size, color);
    Button* button = image->gameObject()->AddComponent<Button>();
    Text* text = Label("Text", image->gameObject()->transform(), Vector2(0, 0), size, 36, Color::white());
    text->text = label;
    return button;
}
