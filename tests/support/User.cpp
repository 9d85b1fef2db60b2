/*
 * Routes the GUI library's callbacks into the User that registered them: the library hands the
 * context pointer back with each call, and that object keeps the record or gives the answer.
 */
#include "tests/support/User.hpp"

namespace test {
namespace {

User& userAt(void* context)
{
    return *static_cast<User*>(context);
}

void showProgress(void* context, const WyxGuiProgress* shown)
{
    userAt(context).progress.push_back(
        {shown->caption, shown->status, shown->low, shown->high, shown->position});
}

void closeProgress(void* context)
{
    ++userAt(context).closedDisplays;
}

int isCancelled(void* context)
{
    return userAt(context).wantsToCancel() ? 1 : 0;
}

int showMessage(void* context, const char* text, const char* caption, uint32_t flags)
{
    User& user = userAt(context);
    user.messages.push_back({text, caption, flags});
    // The message is recorded before it is answered, so an answer can count it in.
    return user.answer(user.messages.back());
}

} // namespace

User::User()
{
    const WyxGuiCallbacks callbacks{this, showProgress, closeProgress, isCancelled, showMessage};
    wyxGUI_SetCallbacks(&callbacks);
}

User::~User()
{
    wyxGUI_SetCallbacks(nullptr);
}

} // namespace test
