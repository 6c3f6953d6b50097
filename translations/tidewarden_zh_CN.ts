<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_TW">
<context>
    <name>tw::AlarmControl</name>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message numerus="yes">
        <source>貪睡 %n 分鐘</source>
        <translation>
            <numerusform>贪睡 %n 分钟</numerusform>
        </translation>
    </message>
    <message>
        <source>無法顯示桌面通知：</source>
        <translation>无法显示桌面通知：</translation>
    </message>
</context>
<context>
    <name>tw::AlarmGuard</name>
    <message>
        <source>：</source>
        <translation>：</translation>
    </message>
    <message>
        <source>找不到 </source>
        <translation>找不到 </translation>
    </message>
    <message>
        <source>聲音中斷</source>
        <translation>声音中断</translation>
    </message>
    <message>
        <source>沒有聲音</source>
        <translation>没有声音</translation>
    </message>
    <message>
        <source>電台沒有聲音，重新連線</source>
        <translation>电台没有声音，重新连接</translation>
    </message>
    <message>
        <source>電台無法播放，改播備用鈴聲</source>
        <translation>电台无法播放，改播备用铃声</translation>
    </message>
    <message>
        <source>音樂檔無法播放，改播備用鈴聲</source>
        <translation>音乐文件无法播放，改播备用铃声</translation>
    </message>
</context>
<context>
    <name>tw::AlarmLoudness</name>
    <message>
        <source>播放器 %1→%2</source>
        <translation>播放器 %1→%2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>系統</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>取消靜音</source>
        <translation>取消静音</translation>
    </message>
    <message>
        <source>已調高音量：%1</source>
        <translation>已调高音量：%1</translation>
    </message>
</context>
<context>
    <name>tw::Autostart</name>
    <message>
        <source>無法設定啟動後自動執行：程式的路徑含有控制字元（例如換行）或不是 UTF-8 的位元組，無法寫進自動啟動項目：
%1

請把程式放到名稱只有一般文字的資料夾後再試一次。</source>
        <translation>无法设置开机后自动运行：程序的路径含有控制字符（例如换行）或不是 UTF-8 的字节，无法写入自动启动项：
%1

请把程序放到名称只有普通文字的文件夹后再试一次。</translation>
    </message>
    <message>
        <source>無法設定啟動後自動執行：程式資料夾（TIDEWARDEN_HOME）的路徑含有控制字元（例如換行）或不是 UTF-8 的位元組，無法寫進自動啟動項目：
%1

請改用名稱只有一般文字的資料夾後再試一次。</source>
        <translation>无法设置开机后自动运行：程序文件夹（TIDEWARDEN_HOME）的路径含有控制字符（例如换行）或不是 UTF-8 的字节，无法写入自动启动项：
%1

请改用名称只有普通文字的文件夹后再试一次。</translation>
    </message>
    <message>
        <source>無法設定啟動後自動執行：找不到使用者的設定資料夾（XDG_CONFIG_HOME 與 HOME 都沒有設定）。</source>
        <translation>无法设置开机后自动运行：找不到用户的配置文件夹（XDG_CONFIG_HOME 与 HOME 都没有设置）。</translation>
    </message>
    <message>
        <source>無法寫入自動啟動項目：
%1

%2。</source>
        <translation>无法写入自动启动项：
%1

%2。</translation>
    </message>
    <message>
        <source>無法刪除自動啟動項目：
%1

%2。程式在下次登入後仍會自動執行。</source>
        <translation>无法删除自动启动项：
%1

%2。程序在下次登录后仍会自动运行。</translation>
    </message>
</context>
<context>
    <name>tw::ClockFace</name>
    <message>
        <source>上午</source>
        <translation>上午</translation>
    </message>
    <message>
        <source>下午</source>
        <translation>下午</translation>
    </message>
    <message>
        <source>%1年%2月%3日 %4 %5時%6分%7秒</source>
        <translation>%1年%2月%3日 %4 %5时%6分%7秒</translation>
    </message>
</context>
<context>
    <name>tw::ClsDate</name>
    <message>
        <source>yyyy年M月d日 dddd</source>
        <translation>yyyy年M月d日 dddd</translation>
    </message>
    <message>
        <source>AP hh:mm:ss</source>
        <translation>AP hh:mm:ss</translation>
    </message>
</context>
<context>
    <name>tw::CommandLine</name>
    <message>
        <source>請執行 tidewarden --help 查看用法。</source>
        <translation>请运行 tidewarden --help 查看用法。</translation>
    </message>
    <message>
        <source>選項 %1 需要一個值。</source>
        <translation>选项 %1 需要一个值。</translation>
    </message>
    <message>
        <source>一次只能指定一個動作：%1 與 %2。</source>
        <translation>一次只能指定一个操作：%1 与 %2。</translation>
    </message>
    <message>
        <source>選項 %1 不接受值。</source>
        <translation>选项 %1 不接受值。</translation>
    </message>
    <message>
        <source>只能指定一種來源：%1 與 %2。</source>
        <translation>只能指定一种来源：%1 与 %2。</translation>
    </message>
    <message>
        <source>未知的選項：%1。</source>
        <translation>未知的选项：%1。</translation>
    </message>
    <message>
        <source>多餘的引數：「%1」。</source>
        <translation>多余的参数：“%1”。</translation>
    </message>
    <message>
        <source>選項 %1 只能與 --add 一起使用。</source>
        <translation>选项 %1 只能与 --add 一起使用。</translation>
    </message>
    <message>
        <source>--add 需要 --at、--every 與一種來源（--radio、--music、--app 或 --note）。</source>
        <translation>--add 需要 --at、--every 与一种来源（--radio、--music、--app 或 --note）。</translation>
    </message>
    <message>
        <source>時間格式錯誤：「%1」，應為 YYYY-MM-DD HH:MM[:SS]。</source>
        <translation>时间格式错误：“%1”，应为 YYYY-MM-DD HH:MM[:SS]。</translation>
    </message>
    <message>
        <source>重複方式錯誤：「%1」，應為 30m、2h、1d、2w、weekdays、weekend、mon,wed,fri 或 once。</source>
        <translation>重复方式错误：“%1”，应为 30m、2h、1d、2w、weekdays、weekend、mon,wed,fri 或 once。</translation>
    </message>
    <message>
        <source>選項 --hidden 不能與 %1 一起使用。</source>
        <translation>选项 --hidden 不能与 %1 一起使用。</translation>
    </message>
    <message>
        <source>用法：tidewarden [選項]
不加選項時開啟程式；程式已在執行時，動作交給它處理，否則直接修改排程檔案。

  --hidden                 啟動後只在通知區域顯示圖示
  --list                   列出所有排程（名稱、類型、下次執行、重複、啟用），以定位字元分隔
  --next                   只列出下一個要執行的已啟用排程
  --add 名稱 --at &quot;YYYY-MM-DD HH:MM[:SS]&quot; --every 重複
        (--radio 網址 | --music 檔案 | --app &quot;命令&quot; | --note 文字) [--off]
                           新增排程；重複為 30m、2h、1d、2w、weekdays、weekend、
                           mon,wed,fri 或 once；--off 新增為停用
  --remove 名稱            刪除排程
  --enable 名稱            啟用排程
  --disable 名稱           停用排程
  --run 名稱               立即執行排程
  --stop                   停止正在響的鬧鐘
  --snooze                 讓正在響的鬧鐘貪睡
  --help                   顯示這段說明
  --version                顯示版本

結束狀態：0 成功；1 找不到排程或檢查未通過；2 用法錯誤。
</source>
        <translation>用法：tidewarden [选项]
不加选项时打开程序；程序已在运行时，操作交给它处理，否则直接修改计划文件。

  --hidden                 启动后只在通知区域显示图标
  --list                   列出所有计划（名称、类型、下次执行、重复、启用），以制表符分隔
  --next                   只列出下一个要执行的已启用计划
  --add 名称 --at &quot;YYYY-MM-DD HH:MM[:SS]&quot; --every 重复
        (--radio 网址 | --music 文件 | --app &quot;命令&quot; | --note 文字) [--off]
                           新增计划；重复为 30m、2h、1d、2w、weekdays、weekend、
                           mon,wed,fri 或 once；--off 新增为停用
  --remove 名称            删除计划
  --enable 名称            启用计划
  --disable 名称           停用计划
  --run 名称               立即执行计划
  --stop                   停止正在响的闹钟
  --snooze                 让正在响的闹钟贪睡
  --help                   显示这段说明
  --version                显示版本

退出状态：0 成功；1 找不到计划或检查未通过；2 用法错误。
</translation>
    </message>
</context>
<context>
    <name>tw::DateTime</name>
    <message>
        <source>yyyy/M/d</source>
        <translation>yyyy/M/d</translation>
    </message>
    <message>
        <source>tt hh:mm:ss</source>
        <translation>tt hh:mm:ss</translation>
    </message>
    <message>
        <source>上午</source>
        <translation>上午</translation>
    </message>
    <message>
        <source>下午</source>
        <translation>下午</translation>
    </message>
</context>
<context>
    <name>tw::DrawJobRow</name>
    <message>
        <source>最後執行</source>
        <translation>最后执行</translation>
    </message>
    <message>
        <source>下次執行</source>
        <translation>下次执行</translation>
    </message>
    <message>
        <source>排程時間</source>
        <translation>计划时间</translation>
    </message>
    <message>
        <source>專案名稱</source>
        <translation>任务名称</translation>
    </message>
</context>
<context>
    <name>tw::FileWrite</name>
    <message>
        <source>磁碟空間不足</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>沒有寫入這個檔案或資料夾的權限</source>
        <translation>没有写入这个文件或文件夹的权限</translation>
    </message>
    <message>
        <source>檔案太大，超過 4 MB 的上限</source>
        <translation>文件太大，超过 4 MB 的上限</translation>
    </message>
    <message>
        <source>寫入檔案時發生錯誤</source>
        <translation>写入文件时发生错误</translation>
    </message>
    <message>
        <source>無法儲存排程清單（JobList.dbs）：%1。

排程仍會照常執行；程式會繼續嘗試，之後每次變更都會再儲存一次。</source>
        <translation>无法保存计划列表（JobList.dbs）：%1。

计划仍会照常执行；程序会继续尝试，之后每次更改都会再保存一次。</translation>
    </message>
    <message>
        <source>無法儲存設定（Setting.ini）：%1。

程式會繼續嘗試，之後每次變更設定都會再儲存一次。</source>
        <translation>无法保存设置（Setting.ini）：%1。

程序会继续尝试，之后每次更改设置都会再保存一次。</translation>
    </message>
</context>
<context>
    <name>tw::FrmMain</name>
    <message>
        <source>新 增</source>
        <translation>新 增</translation>
    </message>
    <message>
        <source>播 放</source>
        <translation>播 放</translation>
    </message>
    <message>
        <source>停 止</source>
        <translation>停 止</translation>
    </message>
    <message>
        <source>設 定</source>
        <translation>设 置</translation>
    </message>
    <message>
        <source>離 開</source>
        <translation>退 出</translation>
    </message>
    <message>
        <source>無法喚醒電腦</source>
        <translation>无法唤醒电脑</translation>
    </message>
    <message>
        <source>無法喚醒電腦執行排程：缺少 CAP_WAKE_ALARM 權限</source>
        <translation>无法唤醒电脑执行计划：缺少 CAP_WAKE_ALARM 权限</translation>
    </message>
    <message>
        <source>%1，下次執行 %2，%3，%4</source>
        <translation>%1，下次执行 %2，%3，%4</translation>
    </message>
    <message>
        <source>已啟動</source>
        <translation>已启动</translation>
    </message>
    <message>
        <source>已關閉</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <source>排程任務</source>
        <translation>计划任务</translation>
    </message>
    <message>
        <source>播放進度</source>
        <translation>播放进度</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>狀態列</source>
        <translation>状态栏</translation>
    </message>
</context>
<context>
    <name>tw::FrmMainRules</name>
    <message>
        <source>貪睡至 %1</source>
        <translation>贪睡至 %1</translation>
    </message>
    <message>
        <source>建立新的排程任務</source>
        <translation>新建计划任务</translation>
    </message>
    <message>
        <source>執行「%1」排程任務</source>
        <translation>执行“%1”计划任务</translation>
    </message>
    <message>
        <source>編輯「%1」排程設定</source>
        <translation>编辑“%1”计划设置</translation>
    </message>
    <message>
        <source>關閉「%1」排程任務</source>
        <translation>关闭“%1”计划任务</translation>
    </message>
    <message>
        <source>啟動「%1」排程任務</source>
        <translation>启动“%1”计划任务</translation>
    </message>
    <message>
        <source>隱藏小時鐘</source>
        <translation>隐藏小时钟</translation>
    </message>
    <message>
        <source>顯示小時鐘</source>
        <translation>显示小时钟</translation>
    </message>
    <message>
        <source>關閉連續播放音樂</source>
        <translation>关闭连续播放音乐</translation>
    </message>
    <message>
        <source>開啟連續播放音樂</source>
        <translation>开启连续播放音乐</translation>
    </message>
    <message>
        <source>關閉登入後自動執行</source>
        <translation>关闭登录后自动执行</translation>
    </message>
    <message>
        <source>開啟登入後自動執行</source>
        <translation>开启登录后自动执行</translation>
    </message>
    <message>
        <source>喚醒電腦執行排程</source>
        <translation>唤醒电脑执行计划</translation>
    </message>
    <message>
        <source>停止鬧鐘</source>
        <translation>停止闹钟</translation>
    </message>
    <message>
        <source>取消貪睡（%1）</source>
        <translation>取消贪睡（%1）</translation>
    </message>
    <message>
        <source>顯示主畫面</source>
        <translation>显示主界面</translation>
    </message>
    <message>
        <source>離開本軟體</source>
        <translation>退出本软件</translation>
    </message>
    <message>
        <source>鬧鐘響起：%1</source>
        <translation>闹钟响起：%1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>tt hh:mm</source>
        <translation>tt hh:mm</translation>
    </message>
    <message>
        <source>yyyy 年 MM 月 dd 日 - tt hh 時 mm 分 ss 秒</source>
        <translation>yyyy 年 MM 月 dd 日 - tt hh 时 mm 分 ss 秒</translation>
    </message>
</context>
<context>
    <name>tw::FrmSet</name>
    <message>
        <source>一</source>
        <translation>一</translation>
    </message>
    <message>
        <source>二</source>
        <translation>二</translation>
    </message>
    <message>
        <source>三</source>
        <translation>三</translation>
    </message>
    <message>
        <source>四</source>
        <translation>四</translation>
    </message>
    <message>
        <source>五</source>
        <translation>五</translation>
    </message>
    <message>
        <source>六</source>
        <translation>六</translation>
    </message>
    <message>
        <source>日</source>
        <translation>日</translation>
    </message>
    <message>
        <source>本軟體支援的格式</source>
        <translation>本软件支持的格式</translation>
    </message>
    <message>
        <source>新增 / 編輯排程專案</source>
        <translation>新建 / 编辑计划任务</translation>
    </message>
    <message>
        <source>每幾分鐘執行一次</source>
        <translation>每几分钟执行一次</translation>
    </message>
    <message>
        <source>每幾小時執行一次</source>
        <translation>每几小时执行一次</translation>
    </message>
    <message>
        <source>每幾天執行一次</source>
        <translation>每几天执行一次</translation>
    </message>
    <message>
        <source>每幾週執行一次</source>
        <translation>每几周执行一次</translation>
    </message>
    <message>
        <source>每週指定日執行</source>
        <translation>每周指定日执行</translation>
    </message>
    <message>
        <source>只執行一次</source>
        <translation>只执行一次</translation>
    </message>
    <message>
        <source>網路電台</source>
        <translation>网络电台</translation>
    </message>
    <message>
        <source>本地音樂</source>
        <translation>本地音乐</translation>
    </message>
    <message>
        <source>應用程式</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>記事提醒</source>
        <translation>记事提醒</translation>
    </message>
    <message>
        <source>專案名稱</source>
        <translation>任务名称</translation>
    </message>
    <message>
        <source>儲存後立即啟動音樂排程</source>
        <translation>保存后立即启用音乐计划</translation>
    </message>
    <message>
        <source>排程類型</source>
        <translation>计划类型</translation>
    </message>
    <message>
        <source>來源音樂</source>
        <translation>来源音乐</translation>
    </message>
    <message>
        <source>媒體類型</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>分鐘執行一次</source>
        <translation>分钟执行一次</translation>
    </message>
    <message>
        <source>執行日期</source>
        <translation>执行日期</translation>
    </message>
    <message>
        <source>執行時間</source>
        <translation>执行时间</translation>
    </message>
    <message>
        <source>排程任務</source>
        <translation>计划任务</translation>
    </message>
</context>
<context>
    <name>tw::FrmSetRules</name>
    <message>
        <source>分鐘執行一次</source>
        <translation>分钟执行一次</translation>
    </message>
    <message>
        <source>60 分鐘</source>
        <translation>60 分钟</translation>
    </message>
    <message>
        <source>小時執行一次</source>
        <translation>小时执行一次</translation>
    </message>
    <message>
        <source>24 小時</source>
        <translation>24 小时</translation>
    </message>
    <message>
        <source>天執行一次</source>
        <translation>天执行一次</translation>
    </message>
    <message>
        <source>7 天(每週)</source>
        <translation>7 天(每周)</translation>
    </message>
    <message>
        <source>週執行一次</source>
        <translation>周执行一次</translation>
    </message>
    <message>
        <source>52 週</source>
        <translation>52 周</translation>
    </message>
    <message>
        <source>時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。</source>
        <translation>时间数值错误或不可为 0，请再次输入一个您所要执行的时间。</translation>
    </message>
    <message>
        <source>排程專案名稱重複，請另外指定一個新的排程專案名稱</source>
        <translation>计划任务名称重复，请另外指定一个新的计划任务名称</translation>
    </message>
    <message>
        <source>無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定</source>
        <translation>无效的网址，程序仅支持以 http 与 mms 开头的流媒体，请点击确定重新指定</translation>
    </message>
    <message>
        <source>檔案不存在，請點選確定重新指定</source>
        <translation>文件不存在，请点击确定重新指定</translation>
    </message>
    <message>
        <source>您尚未輸入要提醒的文字，請點選確定重新指定</source>
        <translation>您尚未输入要提醒的文字，请点击确定重新指定</translation>
    </message>
    <message>
        <source>請至少選擇一天。</source>
        <translation>请至少选择一天。</translation>
    </message>
    <message>
        <source>請輸入專案名稱。</source>
        <translation>请输入任务名称。</translation>
    </message>
    <message>
        <source>尚未儲存的變更將會遺失，確定要關閉嗎？</source>
        <translation>尚未保存的更改将会丢失，确定要关闭吗？</translation>
    </message>
    <message>
        <source>只執行一次的時間已經過了，請選擇未來的時間。</source>
        <translation>只执行一次的时间已经过了，请选择未来的时间。</translation>
    </message>
    <message>
        <source>無法寫入排程檔案 JobList.dbs（%1），變更尚未儲存。請確認程式所在的資料夾可以寫入，再按一次「儲存」。</source>
        <translation>无法写入计划文件 JobList.dbs（%1），更改尚未保存。请确认程序所在的文件夹可以写入，再按一次“保存”。</translation>
    </message>
    <message>
        <source>新的排程專案</source>
        <translation>新的计划任务</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>套用</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>時間數值超過 %1，請再次輸入一個您所要執行的時間。</source>
        <translation>时间数值超过 %1，请再次输入一个您所要执行的时间。</translation>
    </message>
</context>
<context>
    <name>tw::FrmTime</name>
    <message>
        <source>年</source>
        <translation>年</translation>
    </message>
    <message>
        <source>月</source>
        <translation>月</translation>
    </message>
    <message>
        <source>日</source>
        <translation>日</translation>
    </message>
    <message>
        <source>時</source>
        <translation>时</translation>
    </message>
    <message>
        <source>分</source>
        <translation>分</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>小時鐘</source>
        <translation>小时钟</translation>
    </message>
</context>
<context>
    <name>tw::GetLiveDoor</name>
    <message>
        <source>雙聲道</source>
        <translation>双声道</translation>
    </message>
    <message>
        <source>單聲道</source>
        <translation>单声道</translation>
    </message>
</context>
<context>
    <name>tw::HttpGetText</name>
    <message>
        <source>網頁資料過大</source>
        <translation>网页数据过大</translation>
    </message>
    <message>
        <source>找不到伺服器</source>
        <translation>找不到服务器</translation>
    </message>
    <message>
        <source>無法連線到伺服器</source>
        <translation>无法连接到服务器</translation>
    </message>
    <message>
        <source>伺服器回應逾時</source>
        <translation>服务器响应超时</translation>
    </message>
    <message>
        <source>網址不正確</source>
        <translation>网址不正确</translation>
    </message>
    <message>
        <source>重新導向次數過多</source>
        <translation>重定向次数过多</translation>
    </message>
    <message>
        <source>安全連線失敗</source>
        <translation>安全连接失败</translation>
    </message>
    <message>
        <source>下載網頁失敗</source>
        <translation>下载网页失败</translation>
    </message>
    <message>
        <source>無法載入網路程式庫 libcurl</source>
        <translation>无法加载网络库 libcurl</translation>
    </message>
</context>
<context>
    <name>tw::JobControl</name>
    <message>
        <source>沒有已啟用的排程。</source>
        <translation>没有已启用的计划。</translation>
    </message>
    <message>
        <source>排程編輯視窗開啟中</source>
        <translation>计划编辑窗口正在打开</translation>
    </message>
    <message>
        <source>啟用</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>找不到排程「%1」。</source>
        <translation>找不到计划“%1”。</translation>
    </message>
    <message>
        <source>無法寫入排程檔案 JobList.dbs（%1），變更未儲存。</source>
        <translation>无法写入计划文件 JobList.dbs（%1），更改未保存。</translation>
    </message>
    <message>
        <source>已新增排程「%1」，下次執行 %2。</source>
        <translation>已新增计划“%1”，下次执行 %2。</translation>
    </message>
    <message>
        <source>已刪除排程「%1」。</source>
        <translation>已删除计划“%1”。</translation>
    </message>
    <message>
        <source>已啟用排程「%1」。</source>
        <translation>已启用计划“%1”。</translation>
    </message>
    <message>
        <source>已停用排程「%1」。</source>
        <translation>已停用计划“%1”。</translation>
    </message>
    <message>
        <source>Tidewarden 沒有在執行，無法執行排程。</source>
        <translation>Tidewarden 没有在运行，无法执行计划。</translation>
    </message>
    <message>
        <source>已執行排程「%1」。</source>
        <translation>已执行计划“%1”。</translation>
    </message>
    <message>
        <source>Tidewarden 沒有在執行。</source>
        <translation>Tidewarden 没有在运行。</translation>
    </message>
    <message>
        <source>目前沒有正在響的排程可以貪睡。</source>
        <translation>目前没有正在响的计划可以贪睡。</translation>
    </message>
    <message>
        <source>這個動作無法交給排程處理。</source>
        <translation>这个操作无法交给计划处理。</translation>
    </message>
    <message numerus="yes">
        <source>有 %n 個排程符合「%1」，請改用能區分它們的名稱：</source>
        <translation>
            <numerusform>有 %n 个计划符合“%1”，请改用能区分它们的名称：</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tw::Jobs</name>
    <message>
        <source>無法讀取排程檔案 JobList.dbs，已將它改名保存為：
%1

程式將以空白的排程清單開始。</source>
        <translation>无法读取计划文件 JobList.dbs，已将它改名保存为：
%1

程序将以空白的计划列表开始。</translation>
    </message>
    <message>
        <source>無法讀取排程檔案，也無法將它改名保存：
%1

程式將以空白的排程清單開始；在這個檔案移走之前，排程的變更不會寫入檔案。</source>
        <translation>无法读取计划文件，也无法将它改名保存：
%1

程序将以空白的计划列表开始；在这个文件移走之前，计划的更改不会写入文件。</translation>
    </message>
    <message>
        <source>您確定要移除【%1】嗎？</source>
        <translation>您确定要移除【%1】吗？</translation>
    </message>
</context>
<context>
    <name>tw::MediaPlayer</name>
    <message>
        <source>無法播放：</source>
        <translation>无法播放：</translation>
    </message>
    <message>
        <source>伺服器回應 HTTP </source>
        <translation>服务器响应 HTTP </translation>
    </message>
    <message>
        <source>伺服器拒絕連線</source>
        <translation>服务器拒绝连接</translation>
    </message>
    <message>
        <source>連線逾時</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>找不到伺服器</source>
        <translation>找不到服务器</translation>
    </message>
    <message>
        <source>無法連上網路</source>
        <translation>无法连上网络</translation>
    </message>
    <message>
        <source>連線中斷</source>
        <translation>连接中断</translation>
    </message>
    <message>
        <source>找不到檔案</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>沒有讀取權限</source>
        <translation>没有读取权限</translation>
    </message>
    <message>
        <source>播放清單含有不允許的位址</source>
        <translation>播放列表含有不允许的地址</translation>
    </message>
    <message>
        <source>播放器無法啟動</source>
        <translation>播放器无法启动</translation>
    </message>
    <message>
        <source>無法載入播放元件 libmpv</source>
        <translation>无法加载播放组件 libmpv</translation>
    </message>
    <message>
        <source>播放器無法接受此位址</source>
        <translation>播放器无法接受此地址</translation>
    </message>
    <message>
        <source>沒有指定要播放的媒體</source>
        <translation>没有指定要播放的媒体</translation>
    </message>
    <message>
        <source>不支援的位址</source>
        <translation>不支持的地址</translation>
    </message>
    <message>
        <source>正在連線...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>正在開啟檔案...</source>
        <translation>正在打开文件...</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>正在播放</translation>
    </message>
    <message>
        <source>正在播放：</source>
        <translation>正在播放：</translation>
    </message>
    <message>
        <source>正在緩衝 </source>
        <translation>正在缓冲 </translation>
    </message>
    <message>
        <source>不支援的媒體格式</source>
        <translation>不支持的媒体格式</translation>
    </message>
    <message>
        <source>沒有可播放的音訊</source>
        <translation>没有可播放的音频</translation>
    </message>
    <message>
        <source>無法開啟音訊裝置</source>
        <translation>无法打开音频设备</translation>
    </message>
    <message>
        <source>無法連線到串流</source>
        <translation>无法连接到串流</translation>
    </message>
    <message>
        <source>無法開啟檔案</source>
        <translation>无法打开文件</translation>
    </message>
</context>
<context>
    <name>tw::Mpris</name>
    <message>
        <source>只接受同一使用者的程式呼叫</source>
        <translation>只接受同一用户的程序调用</translation>
    </message>
    <message>
        <source>Tidewarden 只播放排程的內容</source>
        <translation>Tidewarden 只播放计划的内容</translation>
    </message>
</context>
<context>
    <name>tw::Notifications</name>
    <message>
        <source>桌面沒有通知服務</source>
        <translation>桌面没有通知服务</translation>
    </message>
    <message>
        <source>通知服務沒有回應</source>
        <translation>通知服务没有响应</translation>
    </message>
    <message>
        <source>無法連上工作階段匯流排</source>
        <translation>无法连接到会话总线</translation>
    </message>
    <message>
        <source>通知服務拒絕了通知：</source>
        <translation>通知服务拒绝了通知：</translation>
    </message>
</context>
<context>
    <name>tw::OnTime</name>
    <message>
        <source>錯過的排程</source>
        <translation>错过的计划</translation>
    </message>
    <message>
        <source>%1：%2（%3）</source>
        <translation>%1：%2（%3）</translation>
    </message>
    <message numerus="yes">
        <source>%1等 %n 項</source>
        <translation>
            <numerusform>%1等 %n 项</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tw::RadioBrowser</name>
    <message>
        <source>找不到 Radio Browser 伺服器</source>
        <translation>找不到 Radio Browser 服务器</translation>
    </message>
    <message>
        <source>伺服器的回答無法讀取</source>
        <translation>服务器的响应无法读取</translation>
    </message>
    <message>
        <source>票數 %1 / 點擊 %2</source>
        <translation>票数 %1 / 点击 %2</translation>
    </message>
    <message>
        <source>伺服器回應錯誤（%1）</source>
        <translation>服务器响应错误（%1）</translation>
    </message>
    <message>
        <source>沒有任何 Radio Browser 伺服器回應（%1）</source>
        <translation>没有任何 Radio Browser 服务器响应（%1）</translation>
    </message>
</context>
<context>
    <name>tw::RadioSearch</name>
    <message>
        <source>Top 精選 (Top Streams)</source>
        <translation>Top 精选 (Top Streams)</translation>
    </message>
    <message>
        <source>另類音樂 (Alternative)</source>
        <translation>另类音乐 (Alternative)</translation>
    </message>
    <message>
        <source>古典音樂 (Classical)</source>
        <translation>古典音乐 (Classical)</translation>
    </message>
    <message>
        <source>當代音樂 (Contemporary)</source>
        <translation>当代音乐 (Contemporary)</translation>
    </message>
    <message>
        <source>喜劇音樂 (Comedy)</source>
        <translation>喜剧音乐 (Comedy)</translation>
    </message>
    <message>
        <source>鄉村音樂 (Country)</source>
        <translation>乡村音乐 (Country)</translation>
    </message>
    <message>
        <source>心靈音樂 (Spiritual)</source>
        <translation>心灵音乐 (Spiritual)</translation>
    </message>
    <message>
        <source>新世紀音樂 (New Age)</source>
        <translation>新世纪音乐 (New Age)</translation>
    </message>
    <message>
        <source>懷舊音樂 (Oldies)</source>
        <translation>怀旧音乐 (Oldies)</translation>
    </message>
    <message>
        <source>日本音樂 (Japan)</source>
        <translation>日本音乐 (Japan)</translation>
    </message>
    <message>
        <source>舞曲音樂 (Dance/House)</source>
        <translation>舞曲音乐 (Dance/House)</translation>
    </message>
    <message>
        <source>斯卡音樂 (Ska)</source>
        <translation>斯卡音乐 (Ska)</translation>
    </message>
    <message>
        <source>瘋克音樂 (Funk)</source>
        <translation>放克音乐 (Funk)</translation>
    </message>
    <message>
        <source>爵士音樂 (Jazz)</source>
        <translation>爵士音乐 (Jazz)</translation>
    </message>
    <message>
        <source>重金屬音樂 (Metal)</source>
        <translation>重金属音乐 (Metal)</translation>
    </message>
    <message>
        <source>混合音樂 (Mixed)</source>
        <translation>混合音乐 (Mixed)</translation>
    </message>
    <message>
        <source>饒舌音樂 (Rap)</source>
        <translation>说唱音乐 (Rap)</translation>
    </message>
    <message>
        <source>流行音樂 (Pop)</source>
        <translation>流行音乐 (Pop)</translation>
    </message>
    <message>
        <source>節奏藍調 (R&amp;B)</source>
        <translation>节奏布鲁斯 (R&amp;B)</translation>
    </message>
    <message>
        <source>搖滾音樂 (Rock)</source>
        <translation>摇滚音乐 (Rock)</translation>
    </message>
    <message>
        <source>說唱音樂 (Talk)</source>
        <translation>谈话节目 (Talk)</translation>
    </message>
    <message>
        <source>數位音樂 (Techno)</source>
        <translation>电子音乐 (Techno)</translation>
    </message>
    <message>
        <source>拉丁音樂 (Latin)</source>
        <translation>拉丁音乐 (Latin)</translation>
    </message>
    <message>
        <source>70 年代音樂 (The &apos;70s)</source>
        <translation>70 年代音乐 (The &apos;70s)</translation>
    </message>
    <message>
        <source>80 年代音樂 (The &apos;80s)</source>
        <translation>80 年代音乐 (The &apos;80s)</translation>
    </message>
    <message>
        <source>90 年代音樂 (The &apos;90s)</source>
        <translation>90 年代音乐 (The &apos;90s)</translation>
    </message>
    <message>
        <source>國家音樂 (World)</source>
        <translation>世界音乐 (World)</translation>
    </message>
    <message>
        <source>遊戲音樂 (Game)</source>
        <translation>游戏音乐 (Game)</translation>
    </message>
    <message>
        <source>無法取得電台清單：%1</source>
        <translation>无法获取电台列表：%1</translation>
    </message>
    <message>
        <source>Radio Browser 找不到符合的電台。</source>
        <translation>Radio Browser 找不到符合的电台。</translation>
    </message>
    <message>
        <source>搜尋已中斷</source>
        <translation>搜索已中断</translation>
    </message>
    <message>
        <source>日本 LiveDoor</source>
        <translation>日本 LiveDoor</translation>
    </message>
    <message>
        <source>國內電台</source>
        <translation>台湾电台</translation>
    </message>
    <message>
        <source>只顯示前 2000 筆電台。</source>
        <translation>只显示前 2000 个电台。</translation>
    </message>
</context>
<context>
    <name>tw::RepeatText</name>
    <message>
        <source>週一至週五執行</source>
        <translation>周一至周五执行</translation>
    </message>
    <message>
        <source>週末執行</source>
        <translation>周末执行</translation>
    </message>
    <message>
        <source>每天執行</source>
        <translation>每天执行</translation>
    </message>
    <message>
        <source>日</source>
        <translation>日</translation>
    </message>
    <message>
        <source>一</source>
        <translation>一</translation>
    </message>
    <message>
        <source>二</source>
        <translation>二</translation>
    </message>
    <message>
        <source>三</source>
        <translation>三</translation>
    </message>
    <message>
        <source>四</source>
        <translation>四</translation>
    </message>
    <message>
        <source>五</source>
        <translation>五</translation>
    </message>
    <message>
        <source>六</source>
        <translation>六</translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>每週%1執行</source>
        <translation>每周%1执行</translation>
    </message>
    <message>
        <source>只執行一次</source>
        <translation>只执行一次</translation>
    </message>
    <message>
        <source>每 執行一次</source>
        <translation>每 执行一次</translation>
    </message>
    <message>
        <source>已執行</source>
        <translation>已执行</translation>
    </message>
    <message>
        <source>尚未執行</source>
        <translation>尚未执行</translation>
    </message>
    <message numerus="yes">
        <source>每 %n 分鐘執行一次</source>
        <translation>
            <numerusform>每 %n 分钟执行一次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 小時執行一次</source>
        <translation>
            <numerusform>每 %n 小时执行一次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 天執行一次</source>
        <translation>
            <numerusform>每 %n 天执行一次</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 週執行一次</source>
        <translation>
            <numerusform>每 %n 周执行一次</numerusform>
        </translation>
    </message>
    <message>
        <source>網路電台</source>
        <translation>网络电台</translation>
    </message>
    <message>
        <source>本地音樂</source>
        <translation>本地音乐</translation>
    </message>
    <message>
        <source>應用程式</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>記事提醒</source>
        <translation>记事提醒</translation>
    </message>
</context>
<context>
    <name>tw::RunCommand</name>
    <message>
        <source>命令列的引號或反斜線沒有結束</source>
        <translation>命令行的引号或反斜杠没有结束</translation>
    </message>
    <message>
        <source>命令列是空的</source>
        <translation>命令行是空的</translation>
    </message>
    <message>
        <source>命令列含有空字元</source>
        <translation>命令行含有空字符</translation>
    </message>
    <message>
        <source>系統無法準備新的程序</source>
        <translation>系统无法准备新的进程</translation>
    </message>
    <message>
        <source>找不到程式「%1」</source>
        <translation>找不到程序“%1”</translation>
    </message>
    <message>
        <source>沒有執行「%1」的權限</source>
        <translation>没有执行“%1”的权限</translation>
    </message>
    <message>
        <source>「%1」不是可以執行的程式</source>
        <translation>“%1”不是可以执行的程序</translation>
    </message>
    <message>
        <source>「%1」：%2</source>
        <translation>“%1”：%2</translation>
    </message>
</context>
<context>
    <name>tw::RunningControl</name>
    <message>
        <source>無法讀取排程檔案 %1，未做任何變更。</source>
        <translation>无法读取计划文件 %1，未做任何更改。</translation>
    </message>
</context>
<context>
    <name>tw::Scheduler</name>
    <message>
        <source>無法執行應用程式：</source>
        <translation>无法运行应用程序：</translation>
    </message>
</context>
<context>
    <name>tw::SchedulerBus</name>
    <message>
        <source>來源類型錯誤：「%1」，應為 radio、music、app 或 note。</source>
        <translation>来源类型错误：“%1”，应为 radio、music、app 或 note。</translation>
    </message>
</context>
<context>
    <name>tw::Settings</name>
    <message>
        <source>它不是一般的檔案（而是具名管道、裝置或資料夾）</source>
        <translation>它不是普通文件（而是命名管道、设备或文件夹）</translation>
    </message>
    <message>
        <source>沒有讀取這個檔案的權限</source>
        <translation>没有读取这个文件的权限</translation>
    </message>
    <message>
        <source>檔案太大，超過 16 MB 的上限</source>
        <translation>文件太大，超过 16 MB 的上限</translation>
    </message>
    <message>
        <source>讀取檔案時發生錯誤</source>
        <translation>读取文件时发生错误</translation>
    </message>
    <message>
        <source>無法讀取設定檔 Setting.ini：
%1

%2。

程式會以預設的設定執行；在這個檔案能夠讀取之前，設定的變更不會儲存。</source>
        <translation>无法读取设置文件 Setting.ini：
%1

%2。

程序会以默认的设置运行；在这个文件能够读取之前，设置的更改不会保存。</translation>
    </message>
</context>
<context>
    <name>tw::StationRow</name>
    <message>
        <source>收聽人數：</source>
        <translation>收听人数：</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>tw::WakeAlarm</name>
    <message>
        <source>無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，輔助程式 %1 也沒有。以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。</source>
        <translation>无法在电脑睡眠时唤醒它执行计划：本程序没有 CAP_WAKE_ALARM 权限，辅助程序 %1 也没有。以系统管理员身份运行“setcap cap_wake_alarm+ep %1”，或以具有 CAP_WAKE_ALARM 权限的身份运行本程序，即可启用。</translation>
    </message>
    <message>
        <source>無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，也找不到輔助程式 %1。以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。</source>
        <translation>无法在电脑睡眠时唤醒它执行计划：本程序没有 CAP_WAKE_ALARM 权限，也找不到辅助程序 %1。以系统管理员身份运行“setcap cap_wake_alarm+ep %1”，或以具有 CAP_WAKE_ALARM 权限的身份运行本程序，即可启用。</translation>
    </message>
</context>
<context>
    <name>tw::frmNotes</name>
    <message>
        <source>記事提醒</source>
        <translation>记事提醒</translation>
    </message>
</context>
<context>
    <name>tw::frmNotesEdit</name>
    <message>
        <source>撰寫時請勿超過 8 行，每行限制字數為 21 字</source>
        <translation>撰写时请勿超过 8 行，每行限制字数为 21 字</translation>
    </message>
    <message>
        <source>關 閉</source>
        <translation>关 闭</translation>
    </message>
    <message>
        <source>確 定</source>
        <translation>确 定</translation>
    </message>
</context>
<context>
    <name>tw::frmRadioList</name>
    <message>
        <source>電台名稱</source>
        <translation>电台名称</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>壓縮頻率</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>新 增</source>
        <translation>添 加</translation>
    </message>
    <message>
        <source>關 閉</source>
        <translation>关 闭</translation>
    </message>
    <message>
        <source>搜 尋</source>
        <translation>搜 索</translation>
    </message>
    <message>
        <source>電台目錄</source>
        <translation>电台目录</translation>
    </message>
    <message>
        <source>依音樂類型搜尋</source>
        <translation>按音乐类型搜索</translation>
    </message>
    <message>
        <source>音樂類型</source>
        <translation>音乐类型</translation>
    </message>
    <message>
        <source>依名稱搜尋</source>
        <translation>按名称搜索</translation>
    </message>
    <message>
        <source>搜尋名稱</source>
        <translation>搜索名称</translation>
    </message>
    <message>
        <source>電台清單</source>
        <translation>电台列表</translation>
    </message>
</context>
<context>
    <name>tw::main</name>
    <message>
        <source>執行中的 Tidewarden 沒有回應。</source>
        <translation>运行中的 Tidewarden 没有响应。</translation>
    </message>
    <message>
        <source>無法建立或寫入程式資料夾：
%1

程式會繼續執行，但設定與工作清單的變更將無法儲存。</source>
        <translation>无法创建或写入程序文件夹：
%1

程序会继续运行，但设置与任务列表的更改将无法保存。</translation>
    </message>
</context>
</TS>
