/*
 * Holds the launcher's fixed Chinese wording as default member values, so that callers read a text
 * from one shared record instead of spelling it out.
 */
#pragma once

#include <string>

namespace kite::app {

// The launcher's user-visible texts.
struct LauncherTexts {
    // The one record, made on first use.
    static const LauncherTexts& get();

    std::string initializing = "正在初始化,请稍候...";
    std::string checkingVersion = "正在检测资源版本信息,请稍候...";
    std::string versionChecked = "检测资源版本信息完成...";
    std::string downloadStarting = "正在下载资源,请稍候...";
    std::string downloading = "正在下载资源";
    std::string loadingScreen = "正在加载界面,请稍候...";
    std::string title = "提示";
    std::string close = "关闭";
    std::string serverDown = "服务器维护中，请稍后再试";
    std::string loadFailed = "加载资源失败";
    std::string needDownload = "当前版本不是最新版本,需要下载资源.";
    std::string ok = "确定";
    std::string cancel = "取消";
    // This and the next text are the two halves of a phrase, "in total" and "files,", with room
    // for a count between them.
    std::string summaryTotal = "共";
    std::string summaryFiles = "个文件,";
    std::string noNetwork = "当前无网络";
    std::string noNetworkCheck = "当前无网络,请检查设置";
    std::string cellular = "当前网络为3G/4G";
    std::string reload = "需要重新加载";
    std::string payUnfinished = "充值未完成";
    // Shown on the launcher's status line when a notice's OK opens the client download.
    std::string installNew = "请下载并安装新版本";
    std::string notOpen = "暂未开放";
};

} // namespace kite::app
