<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name>tw::AlarmControl</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message numerus="yes">
        <source>貪睡 %n 分鐘</source>
        <translation>
            <numerusform>Snooze %n minute</numerusform>
            <numerusform>Snooze %n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>無法顯示桌面通知：</source>
        <translation>Cannot show a desktop notification: </translation>
    </message>
</context>
<context>
    <name>tw::AlarmGuard</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>找不到 </source>
        <translation>Cannot find </translation>
    </message>
    <message>
        <source>聲音中斷</source>
        <translation>the sound stopped</translation>
    </message>
    <message>
        <source>沒有聲音</source>
        <translation>no sound</translation>
    </message>
    <message>
        <source>電台沒有聲音，重新連線</source>
        <translation>The station is silent, reconnecting</translation>
    </message>
    <message>
        <source>電台無法播放，改播備用鈴聲</source>
        <translation>The station cannot play; playing the backup chime</translation>
    </message>
    <message>
        <source>音樂檔無法播放，改播備用鈴聲</source>
        <translation>The music file cannot play; playing the backup chime</translation>
    </message>
</context>
<context>
    <name>tw::AlarmLoudness</name>
    <message>
        <source>播放器 %1→%2</source>
        <translation>player %1→%2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>系統</source>
        <translation>system</translation>
    </message>
    <message>
        <source>取消靜音</source>
        <translation> unmuted</translation>
    </message>
    <message>
        <source>已調高音量：%1</source>
        <translation>Volume raised: %1</translation>
    </message>
</context>
<context>
    <name>tw::Autostart</name>
    <message>
        <source>無法設定啟動後自動執行：程式的路徑含有控制字元（例如換行）或不是 UTF-8 的位元組，無法寫進自動啟動項目：
%1

請把程式放到名稱只有一般文字的資料夾後再試一次。</source>
        <translation>Could not set the program to start at login: the program&apos;s path contains control characters (such as a line break) or bytes that are not UTF-8, so it cannot be written into the autostart entry:
%1

Please move the program to a folder whose name holds only ordinary text and try again.</translation>
    </message>
    <message>
        <source>無法設定啟動後自動執行：程式資料夾（TIDEWARDEN_HOME）的路徑含有控制字元（例如換行）或不是 UTF-8 的位元組，無法寫進自動啟動項目：
%1

請改用名稱只有一般文字的資料夾後再試一次。</source>
        <translation>Could not set the program to start at login: the path of the program folder (TIDEWARDEN_HOME) contains control characters (such as a line break) or bytes that are not UTF-8, so it cannot be written into the autostart entry:
%1

Please use a folder whose name holds only ordinary text and try again.</translation>
    </message>
    <message>
        <source>無法設定啟動後自動執行：找不到使用者的設定資料夾（XDG_CONFIG_HOME 與 HOME 都沒有設定）。</source>
        <translation>Could not set the program to start at login: the user&apos;s configuration folder was not found (neither XDG_CONFIG_HOME nor HOME is set).</translation>
    </message>
    <message>
        <source>無法寫入自動啟動項目：
%1

%2。</source>
        <translation>Could not write the autostart entry:
%1

%2.</translation>
    </message>
    <message>
        <source>無法刪除自動啟動項目：
%1

%2。程式在下次登入後仍會自動執行。</source>
        <translation>Could not delete the autostart entry:
%1

%2. The program will still start at the next login.</translation>
    </message>
</context>
<context>
    <name>tw::ClockFace</name>
    <message>
        <source>上午</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>下午</source>
        <translation>PM</translation>
    </message>
    <message>
        <source>%1年%2月%3日 %4 %5時%6分%7秒</source>
        <translation>%1-%2-%3 %4 %5:%6:%7</translation>
    </message>
</context>
<context>
    <name>tw::ClsDate</name>
    <message>
        <source>yyyy年M月d日 dddd</source>
        <translation>yyyy-MM-dd dddd</translation>
    </message>
    <message>
        <source>AP hh:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>tw::CommandLine</name>
    <message>
        <source>請執行 tidewarden --help 查看用法。</source>
        <translation>Run tidewarden --help to see the usage.</translation>
    </message>
    <message>
        <source>選項 %1 需要一個值。</source>
        <translation>Option %1 needs a value.</translation>
    </message>
    <message>
        <source>一次只能指定一個動作：%1 與 %2。</source>
        <translation>Only one action can be given at a time: %1 and %2.</translation>
    </message>
    <message>
        <source>選項 %1 不接受值。</source>
        <translation>Option %1 takes no value.</translation>
    </message>
    <message>
        <source>只能指定一種來源：%1 與 %2。</source>
        <translation>Only one source can be given: %1 and %2.</translation>
    </message>
    <message>
        <source>未知的選項：%1。</source>
        <translation>Unknown option: %1.</translation>
    </message>
    <message>
        <source>多餘的引數：「%1」。</source>
        <translation>Unexpected argument: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>選項 %1 只能與 --add 一起使用。</source>
        <translation>Option %1 can only be used with --add.</translation>
    </message>
    <message>
        <source>--add 需要 --at、--every 與一種來源（--radio、--music、--app 或 --note）。</source>
        <translation>--add needs --at, --every and one source (--radio, --music, --app or --note).</translation>
    </message>
    <message>
        <source>時間格式錯誤：「%1」，應為 YYYY-MM-DD HH:MM[:SS]。</source>
        <translation>Wrong time format: &quot;%1&quot;; it should be YYYY-MM-DD HH:MM[:SS].</translation>
    </message>
    <message>
        <source>重複方式錯誤：「%1」，應為 30m、2h、1d、2w、weekdays、weekend、mon,wed,fri 或 once。</source>
        <translation>Wrong repeat: &quot;%1&quot;; it should be 30m, 2h, 1d, 2w, weekdays, weekend, mon,wed,fri or once.</translation>
    </message>
    <message>
        <source>選項 --hidden 不能與 %1 一起使用。</source>
        <translation>Option --hidden cannot be used with %1.</translation>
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
        <translation>Usage: tidewarden [options]
Without options, opens the program; while the program is running, actions go to it, otherwise they change the job file directly.

  --hidden                 after starting, show only the icon in the notification area
  --list                   list all jobs (name, kind, next run, repeat, enabled), separated by tabs
  --next                   list only the next enabled job to run
  --add NAME --at &quot;YYYY-MM-DD HH:MM[:SS]&quot; --every REPEAT
        (--radio URL | --music FILE | --app &quot;COMMAND&quot; | --note TEXT) [--off]
                           add a job; REPEAT is 30m, 2h, 1d, 2w, weekdays, weekend,
                           mon,wed,fri or once; --off adds it disabled
  --remove NAME            remove a job
  --enable NAME            enable a job
  --disable NAME           disable a job
  --run NAME               run a job now
  --stop                   stop the alarm that is sounding
  --snooze                 snooze the alarm that is sounding
  --help                   show this help
  --version                show the version

Exit status: 0 success; 1 job not found or a check failed; 2 usage error.
</translation>
    </message>
</context>
<context>
    <name>tw::DateTime</name>
    <message>
        <source>yyyy/M/d</source>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>tt hh:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>上午</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>下午</source>
        <translation>PM</translation>
    </message>
</context>
<context>
    <name>tw::DrawJobRow</name>
    <message>
        <source>最後執行</source>
        <translation>Last run</translation>
    </message>
    <message>
        <source>下次執行</source>
        <translation>Next run</translation>
    </message>
    <message>
        <source>排程時間</source>
        <translation>Repeats</translation>
    </message>
    <message>
        <source>專案名稱</source>
        <translation>Job name</translation>
    </message>
</context>
<context>
    <name>tw::FileWrite</name>
    <message>
        <source>磁碟空間不足</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>沒有寫入這個檔案或資料夾的權限</source>
        <translation>No permission to write this file or folder</translation>
    </message>
    <message>
        <source>檔案太大，超過 4 MB 的上限</source>
        <translation>The file is too large (over the 4 MB limit)</translation>
    </message>
    <message>
        <source>寫入檔案時發生錯誤</source>
        <translation>An error occurred while writing the file</translation>
    </message>
    <message>
        <source>無法儲存排程清單（JobList.dbs）：%1。

排程仍會照常執行；程式會繼續嘗試，之後每次變更都會再儲存一次。</source>
        <translation>Could not save the job list (JobList.dbs): %1.

The jobs still run as usual; the program keeps trying and saves again after every change.</translation>
    </message>
    <message>
        <source>無法儲存設定（Setting.ini）：%1。

程式會繼續嘗試，之後每次變更設定都會再儲存一次。</source>
        <translation>Could not save the settings (Setting.ini): %1.

The program keeps trying and saves again after every change of a setting.</translation>
    </message>
</context>
<context>
    <name>tw::FrmMain</name>
    <message>
        <source>新 增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>播 放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>停 止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>設 定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>離 開</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>無法喚醒電腦</source>
        <translation>Cannot wake the computer</translation>
    </message>
    <message>
        <source>無法喚醒電腦執行排程：缺少 CAP_WAKE_ALARM 權限</source>
        <translation>Cannot wake the computer for jobs: CAP_WAKE_ALARM permission is missing</translation>
    </message>
    <message>
        <source>%1，下次執行 %2，%3，%4</source>
        <translation>%1, next run %2, %3, %4</translation>
    </message>
    <message>
        <source>已啟動</source>
        <translation>on</translation>
    </message>
    <message>
        <source>已關閉</source>
        <translation>off</translation>
    </message>
    <message>
        <source>排程任務</source>
        <translation>Scheduled jobs</translation>
    </message>
    <message>
        <source>播放進度</source>
        <translation>Playback position</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>狀態列</source>
        <translation>Status bar</translation>
    </message>
</context>
<context>
    <name>tw::FrmMainRules</name>
    <message>
        <source>貪睡至 %1</source>
        <translation>Snoozed until %1</translation>
    </message>
    <message>
        <source>建立新的排程任務</source>
        <translation>Create a new job</translation>
    </message>
    <message>
        <source>執行「%1」排程任務</source>
        <translation>Run the job &quot;%1&quot;</translation>
    </message>
    <message>
        <source>編輯「%1」排程設定</source>
        <translation>Edit the job &quot;%1&quot;</translation>
    </message>
    <message>
        <source>關閉「%1」排程任務</source>
        <translation>Turn off the job &quot;%1&quot;</translation>
    </message>
    <message>
        <source>啟動「%1」排程任務</source>
        <translation>Turn on the job &quot;%1&quot;</translation>
    </message>
    <message>
        <source>隱藏小時鐘</source>
        <translation>Hide the small clock</translation>
    </message>
    <message>
        <source>顯示小時鐘</source>
        <translation>Show the small clock</translation>
    </message>
    <message>
        <source>關閉連續播放音樂</source>
        <translation>Turn off continuous music</translation>
    </message>
    <message>
        <source>開啟連續播放音樂</source>
        <translation>Turn on continuous music</translation>
    </message>
    <message>
        <source>關閉登入後自動執行</source>
        <translation>Turn off starting at login</translation>
    </message>
    <message>
        <source>開啟登入後自動執行</source>
        <translation>Turn on starting at login</translation>
    </message>
    <message>
        <source>喚醒電腦執行排程</source>
        <translation>Wake the computer for jobs</translation>
    </message>
    <message>
        <source>停止鬧鐘</source>
        <translation>Stop the alarm</translation>
    </message>
    <message>
        <source>取消貪睡（%1）</source>
        <translation>Cancel the snooze (%1)</translation>
    </message>
    <message>
        <source>顯示主畫面</source>
        <translation>Show the main window</translation>
    </message>
    <message>
        <source>離開本軟體</source>
        <translation>Exit Tidewarden</translation>
    </message>
    <message>
        <source>鬧鐘響起：%1</source>
        <translation>Alarm sounding: %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>tt hh:mm</source>
        <translation>HH:mm</translation>
    </message>
    <message>
        <source>yyyy 年 MM 月 dd 日 - tt hh 時 mm 分 ss 秒</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>tw::FrmSet</name>
    <message>
        <source>一</source>
        <translation>M</translation>
    </message>
    <message>
        <source>二</source>
        <translation>T</translation>
    </message>
    <message>
        <source>三</source>
        <translation>W</translation>
    </message>
    <message>
        <source>四</source>
        <translation>T</translation>
    </message>
    <message>
        <source>五</source>
        <translation>F</translation>
    </message>
    <message>
        <source>六</source>
        <translation>S</translation>
    </message>
    <message>
        <source>日</source>
        <translation>S</translation>
    </message>
    <message>
        <source>本軟體支援的格式</source>
        <translation>Formats this program plays</translation>
    </message>
    <message>
        <source>新增 / 編輯排程專案</source>
        <translation>New / Edit Scheduled Job</translation>
    </message>
    <message>
        <source>每幾分鐘執行一次</source>
        <translation>Every few minutes</translation>
    </message>
    <message>
        <source>每幾小時執行一次</source>
        <translation>Every few hours</translation>
    </message>
    <message>
        <source>每幾天執行一次</source>
        <translation>Every few days</translation>
    </message>
    <message>
        <source>每幾週執行一次</source>
        <translation>Every few weeks</translation>
    </message>
    <message>
        <source>每週指定日執行</source>
        <translation>On chosen days of the week</translation>
    </message>
    <message>
        <source>只執行一次</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>網路電台</source>
        <translation>Web radio</translation>
    </message>
    <message>
        <source>本地音樂</source>
        <translation>Music file</translation>
    </message>
    <message>
        <source>應用程式</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>記事提醒</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>專案名稱</source>
        <translation>Job name</translation>
    </message>
    <message>
        <source>儲存後立即啟動音樂排程</source>
        <translation>Enable the job when it is saved</translation>
    </message>
    <message>
        <source>排程類型</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>來源音樂</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>媒體類型</source>
        <translation>Job type</translation>
    </message>
    <message>
        <source>分鐘執行一次</source>
        <translation>minutes apart</translation>
    </message>
    <message>
        <source>執行日期</source>
        <translation>Start at</translation>
    </message>
    <message>
        <source>執行時間</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>排程任務</source>
        <translation>Scheduled jobs</translation>
    </message>
</context>
<context>
    <name>tw::FrmSetRules</name>
    <message>
        <source>分鐘執行一次</source>
        <translation>minutes apart</translation>
    </message>
    <message>
        <source>60 分鐘</source>
        <translation>60 minutes</translation>
    </message>
    <message>
        <source>小時執行一次</source>
        <translation>hours apart</translation>
    </message>
    <message>
        <source>24 小時</source>
        <translation>24 hours</translation>
    </message>
    <message>
        <source>天執行一次</source>
        <translation>days apart</translation>
    </message>
    <message>
        <source>7 天(每週)</source>
        <translation>7 days (a week)</translation>
    </message>
    <message>
        <source>週執行一次</source>
        <translation>weeks apart</translation>
    </message>
    <message>
        <source>52 週</source>
        <translation>52 weeks</translation>
    </message>
    <message>
        <source>時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。</source>
        <translation>The interval is not a valid number or is 0. Please enter the interval again.</translation>
    </message>
    <message>
        <source>排程專案名稱重複，請另外指定一個新的排程專案名稱</source>
        <translation>A job with this name already exists. Please choose another name.</translation>
    </message>
    <message>
        <source>無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定</source>
        <translation>Invalid address: only streams that start with http or mms are supported. Click OK and enter it again.</translation>
    </message>
    <message>
        <source>檔案不存在，請點選確定重新指定</source>
        <translation>The file does not exist. Click OK and choose it again.</translation>
    </message>
    <message>
        <source>您尚未輸入要提醒的文字，請點選確定重新指定</source>
        <translation>You have not entered the text of the note. Click OK and enter it.</translation>
    </message>
    <message>
        <source>請至少選擇一天。</source>
        <translation>Please choose at least one day.</translation>
    </message>
    <message>
        <source>請輸入專案名稱。</source>
        <translation>Please enter a job name.</translation>
    </message>
    <message>
        <source>尚未儲存的變更將會遺失，確定要關閉嗎？</source>
        <translation>Unsaved changes will be lost. Close anyway?</translation>
    </message>
    <message>
        <source>只執行一次的時間已經過了，請選擇未來的時間。</source>
        <translation>The time of this one-time job has already passed. Please choose a time in the future.</translation>
    </message>
    <message>
        <source>無法寫入排程檔案 JobList.dbs（%1），變更尚未儲存。請確認程式所在的資料夾可以寫入，再按一次「儲存」。</source>
        <translation>Could not write the job file JobList.dbs (%1); the changes are not saved. Make sure the program&apos;s folder can be written to, then click &quot;Save&quot; again.</translation>
    </message>
    <message>
        <source>新的排程專案</source>
        <translation>New job</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>套用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>時間數值超過 %1，請再次輸入一個您所要執行的時間。</source>
        <translation>The interval is more than %1. Please enter the interval again.</translation>
    </message>
</context>
<context>
    <name>tw::FrmTime</name>
    <message>
        <source>年</source>
        <translation>/</translation>
    </message>
    <message>
        <source>月</source>
        <translation>/</translation>
    </message>
    <message>
        <source>日</source>
        <translation> </translation>
    </message>
    <message>
        <source>時</source>
        <translation>:</translation>
    </message>
    <message>
        <source>分</source>
        <translation>:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation> </translation>
    </message>
    <message>
        <source>小時鐘</source>
        <translation>Clock</translation>
    </message>
</context>
<context>
    <name>tw::GetLiveDoor</name>
    <message>
        <source>雙聲道</source>
        <translation>stereo</translation>
    </message>
    <message>
        <source>單聲道</source>
        <translation>mono</translation>
    </message>
</context>
<context>
    <name>tw::HttpGetText</name>
    <message>
        <source>網頁資料過大</source>
        <translation>The page is too large</translation>
    </message>
    <message>
        <source>找不到伺服器</source>
        <translation>Server not found</translation>
    </message>
    <message>
        <source>無法連線到伺服器</source>
        <translation>Could not connect to the server</translation>
    </message>
    <message>
        <source>伺服器回應逾時</source>
        <translation>The server did not answer in time</translation>
    </message>
    <message>
        <source>網址不正確</source>
        <translation>The address is not valid</translation>
    </message>
    <message>
        <source>重新導向次數過多</source>
        <translation>Too many redirects</translation>
    </message>
    <message>
        <source>安全連線失敗</source>
        <translation>The secure connection failed</translation>
    </message>
    <message>
        <source>下載網頁失敗</source>
        <translation>The page could not be downloaded</translation>
    </message>
    <message>
        <source>無法載入網路程式庫 libcurl</source>
        <translation>Could not load the network library libcurl</translation>
    </message>
</context>
<context>
    <name>tw::JobControl</name>
    <message>
        <source>沒有已啟用的排程。</source>
        <translation>No job is enabled.</translation>
    </message>
    <message>
        <source>排程編輯視窗開啟中</source>
        <translation>The job editor is open</translation>
    </message>
    <message>
        <source>啟用</source>
        <translation>enabled</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>disabled</translation>
    </message>
    <message>
        <source>找不到排程「%1」。</source>
        <translation>No job named &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>無法寫入排程檔案 JobList.dbs（%1），變更未儲存。</source>
        <translation>Cannot write the job file JobList.dbs (%1); the change was not saved.</translation>
    </message>
    <message>
        <source>已新增排程「%1」，下次執行 %2。</source>
        <translation>Added the job &quot;%1&quot;, next run %2.</translation>
    </message>
    <message>
        <source>已刪除排程「%1」。</source>
        <translation>Removed the job &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>已啟用排程「%1」。</source>
        <translation>Enabled the job &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>已停用排程「%1」。</source>
        <translation>Disabled the job &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Tidewarden 沒有在執行，無法執行排程。</source>
        <translation>Tidewarden is not running; the job cannot be run.</translation>
    </message>
    <message>
        <source>已執行排程「%1」。</source>
        <translation>Ran the job &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Tidewarden 沒有在執行。</source>
        <translation>Tidewarden is not running.</translation>
    </message>
    <message>
        <source>目前沒有正在響的排程可以貪睡。</source>
        <translation>No job is sounding now, so there is nothing to snooze.</translation>
    </message>
    <message>
        <source>這個動作無法交給排程處理。</source>
        <translation>This action cannot be handed to the scheduler.</translation>
    </message>
    <message numerus="yes">
        <source>有 %n 個排程符合「%1」，請改用能區分它們的名稱：</source>
        <translation>
            <numerusform>%n job matches &quot;%1&quot;; use a name that tells them apart:</numerusform>
            <numerusform>%n jobs match &quot;%1&quot;; use a name that tells them apart:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tw::Jobs</name>
    <message>
        <source>無法讀取排程檔案 JobList.dbs，已將它改名保存為：
%1

程式將以空白的排程清單開始。</source>
        <translation>Could not read the job file JobList.dbs; it was renamed and kept as:
%1

The program starts with an empty job list.</translation>
    </message>
    <message>
        <source>無法讀取排程檔案，也無法將它改名保存：
%1

程式將以空白的排程清單開始；在這個檔案移走之前，排程的變更不會寫入檔案。</source>
        <translation>Could not read the job file, nor rename it to keep it:
%1

The program starts with an empty job list; changes to the jobs are not written to the file until it is moved away.</translation>
    </message>
    <message>
        <source>您確定要移除【%1】嗎？</source>
        <translation>Are you sure you want to remove &quot;%1&quot;?</translation>
    </message>
</context>
<context>
    <name>tw::MediaPlayer</name>
    <message>
        <source>無法播放：</source>
        <translation>Cannot play: </translation>
    </message>
    <message>
        <source>伺服器回應 HTTP </source>
        <translation>the server answered HTTP </translation>
    </message>
    <message>
        <source>伺服器拒絕連線</source>
        <translation>the server refused the connection</translation>
    </message>
    <message>
        <source>連線逾時</source>
        <translation>the connection timed out</translation>
    </message>
    <message>
        <source>找不到伺服器</source>
        <translation>server not found</translation>
    </message>
    <message>
        <source>無法連上網路</source>
        <translation>cannot reach the network</translation>
    </message>
    <message>
        <source>連線中斷</source>
        <translation>the connection was cut</translation>
    </message>
    <message>
        <source>找不到檔案</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>沒有讀取權限</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>播放清單含有不允許的位址</source>
        <translation>the playlist holds an address that is not allowed</translation>
    </message>
    <message>
        <source>播放器無法啟動</source>
        <translation>the player cannot start</translation>
    </message>
    <message>
        <source>無法載入播放元件 libmpv</source>
        <translation>cannot load the player library libmpv</translation>
    </message>
    <message>
        <source>播放器無法接受此位址</source>
        <translation>the player cannot take this address</translation>
    </message>
    <message>
        <source>沒有指定要播放的媒體</source>
        <translation>nothing was given to play</translation>
    </message>
    <message>
        <source>不支援的位址</source>
        <translation>unsupported address</translation>
    </message>
    <message>
        <source>正在連線...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>正在開啟檔案...</source>
        <translation>Opening the file...</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>正在播放：</source>
        <translation>Playing: </translation>
    </message>
    <message>
        <source>正在緩衝 </source>
        <translation>Buffering </translation>
    </message>
    <message>
        <source>不支援的媒體格式</source>
        <translation>unsupported media format</translation>
    </message>
    <message>
        <source>沒有可播放的音訊</source>
        <translation>no audio to play</translation>
    </message>
    <message>
        <source>無法開啟音訊裝置</source>
        <translation>cannot open the audio device</translation>
    </message>
    <message>
        <source>無法連線到串流</source>
        <translation>cannot connect to the stream</translation>
    </message>
    <message>
        <source>無法開啟檔案</source>
        <translation>cannot open the file</translation>
    </message>
</context>
<context>
    <name>tw::Mpris</name>
    <message>
        <source>只接受同一使用者的程式呼叫</source>
        <translation>Only programs of the same user may call</translation>
    </message>
    <message>
        <source>Tidewarden 只播放排程的內容</source>
        <translation>Tidewarden plays only what its jobs give</translation>
    </message>
</context>
<context>
    <name>tw::Notifications</name>
    <message>
        <source>桌面沒有通知服務</source>
        <translation>the desktop has no notification service</translation>
    </message>
    <message>
        <source>通知服務沒有回應</source>
        <translation>the notification service does not answer</translation>
    </message>
    <message>
        <source>無法連上工作階段匯流排</source>
        <translation>cannot connect to the session bus</translation>
    </message>
    <message>
        <source>通知服務拒絕了通知：</source>
        <translation>the notification service refused the notification: </translation>
    </message>
</context>
<context>
    <name>tw::OnTime</name>
    <message>
        <source>錯過的排程</source>
        <translation>Missed jobs</translation>
    </message>
    <message>
        <source>%1：%2（%3）</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>%1等 %n 項</source>
        <translation>
            <numerusform>%1 and others, %n in all</numerusform>
            <numerusform>%1 and others, %n in all</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tw::RadioBrowser</name>
    <message>
        <source>找不到 Radio Browser 伺服器</source>
        <translation>No Radio Browser server was found</translation>
    </message>
    <message>
        <source>伺服器的回答無法讀取</source>
        <translation>The server&apos;s answer could not be read</translation>
    </message>
    <message>
        <source>票數 %1 / 點擊 %2</source>
        <translation>Votes %1 / Clicks %2</translation>
    </message>
    <message>
        <source>伺服器回應錯誤（%1）</source>
        <translation>The server answered with an error (%1)</translation>
    </message>
    <message>
        <source>沒有任何 Radio Browser 伺服器回應（%1）</source>
        <translation>No Radio Browser server answered (%1)</translation>
    </message>
</context>
<context>
    <name>tw::RadioSearch</name>
    <message>
        <source>Top 精選 (Top Streams)</source>
        <translation>Top Streams</translation>
    </message>
    <message>
        <source>另類音樂 (Alternative)</source>
        <translation>Alternative</translation>
    </message>
    <message>
        <source>古典音樂 (Classical)</source>
        <translation>Classical</translation>
    </message>
    <message>
        <source>當代音樂 (Contemporary)</source>
        <translation>Contemporary</translation>
    </message>
    <message>
        <source>喜劇音樂 (Comedy)</source>
        <translation>Comedy</translation>
    </message>
    <message>
        <source>鄉村音樂 (Country)</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>心靈音樂 (Spiritual)</source>
        <translation>Spiritual</translation>
    </message>
    <message>
        <source>新世紀音樂 (New Age)</source>
        <translation>New Age</translation>
    </message>
    <message>
        <source>懷舊音樂 (Oldies)</source>
        <translation>Oldies</translation>
    </message>
    <message>
        <source>日本音樂 (Japan)</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>舞曲音樂 (Dance/House)</source>
        <translation>Dance/House</translation>
    </message>
    <message>
        <source>斯卡音樂 (Ska)</source>
        <translation>Ska</translation>
    </message>
    <message>
        <source>瘋克音樂 (Funk)</source>
        <translation>Funk</translation>
    </message>
    <message>
        <source>爵士音樂 (Jazz)</source>
        <translation>Jazz</translation>
    </message>
    <message>
        <source>重金屬音樂 (Metal)</source>
        <translation>Metal</translation>
    </message>
    <message>
        <source>混合音樂 (Mixed)</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>饒舌音樂 (Rap)</source>
        <translation>Rap</translation>
    </message>
    <message>
        <source>流行音樂 (Pop)</source>
        <translation>Pop</translation>
    </message>
    <message>
        <source>節奏藍調 (R&amp;B)</source>
        <translation>R&amp;B</translation>
    </message>
    <message>
        <source>搖滾音樂 (Rock)</source>
        <translation>Rock</translation>
    </message>
    <message>
        <source>說唱音樂 (Talk)</source>
        <translation>Talk</translation>
    </message>
    <message>
        <source>數位音樂 (Techno)</source>
        <translation>Techno</translation>
    </message>
    <message>
        <source>拉丁音樂 (Latin)</source>
        <translation>Latin</translation>
    </message>
    <message>
        <source>70 年代音樂 (The &apos;70s)</source>
        <translation>The &apos;70s</translation>
    </message>
    <message>
        <source>80 年代音樂 (The &apos;80s)</source>
        <translation>The &apos;80s</translation>
    </message>
    <message>
        <source>90 年代音樂 (The &apos;90s)</source>
        <translation>The &apos;90s</translation>
    </message>
    <message>
        <source>國家音樂 (World)</source>
        <translation>World</translation>
    </message>
    <message>
        <source>遊戲音樂 (Game)</source>
        <translation>Game music</translation>
    </message>
    <message>
        <source>無法取得電台清單：%1</source>
        <translation>Could not get the station list: %1</translation>
    </message>
    <message>
        <source>Radio Browser 找不到符合的電台。</source>
        <translation>Radio Browser found no matching stations.</translation>
    </message>
    <message>
        <source>搜尋已中斷</source>
        <translation>The search was stopped</translation>
    </message>
    <message>
        <source>日本 LiveDoor</source>
        <translation>LiveDoor (Japan)</translation>
    </message>
    <message>
        <source>國內電台</source>
        <translation>Taiwan stations</translation>
    </message>
    <message>
        <source>只顯示前 2000 筆電台。</source>
        <translation>Only the first 2000 stations are shown.</translation>
    </message>
</context>
<context>
    <name>tw::RepeatText</name>
    <message>
        <source>週一至週五執行</source>
        <translation>Weekdays</translation>
    </message>
    <message>
        <source>週末執行</source>
        <translation>Weekends</translation>
    </message>
    <message>
        <source>每天執行</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>每週%1執行</source>
        <translation>Every %1</translation>
    </message>
    <message>
        <source>只執行一次</source>
        <translation>Once only</translation>
    </message>
    <message>
        <source>每 執行一次</source>
        <translation>Unknown repeat</translation>
    </message>
    <message>
        <source>已執行</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>尚未執行</source>
        <translation>Not yet</translation>
    </message>
    <message numerus="yes">
        <source>每 %n 分鐘執行一次</source>
        <translation>
            <numerusform>Every minute</numerusform>
            <numerusform>Every %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 小時執行一次</source>
        <translation>
            <numerusform>Every hour</numerusform>
            <numerusform>Every %n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 天執行一次</source>
        <translation>
            <numerusform>Every day</numerusform>
            <numerusform>Every %n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 週執行一次</source>
        <translation>
            <numerusform>Every week</numerusform>
            <numerusform>Every %n weeks</numerusform>
        </translation>
    </message>
    <message>
        <source>網路電台</source>
        <translation>Internet radio</translation>
    </message>
    <message>
        <source>本地音樂</source>
        <translation>Local music</translation>
    </message>
    <message>
        <source>應用程式</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>記事提醒</source>
        <translation>Note reminder</translation>
    </message>
</context>
<context>
    <name>tw::RunCommand</name>
    <message>
        <source>命令列的引號或反斜線沒有結束</source>
        <translation>The command line has an unfinished quote or backslash</translation>
    </message>
    <message>
        <source>命令列是空的</source>
        <translation>The command line is empty</translation>
    </message>
    <message>
        <source>命令列含有空字元</source>
        <translation>The command line contains a null character</translation>
    </message>
    <message>
        <source>系統無法準備新的程序</source>
        <translation>The system could not prepare a new process</translation>
    </message>
    <message>
        <source>找不到程式「%1」</source>
        <translation>Program &quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>沒有執行「%1」的權限</source>
        <translation>No permission to run &quot;%1&quot;</translation>
    </message>
    <message>
        <source>「%1」不是可以執行的程式</source>
        <translation>&quot;%1&quot; is not a program that can be run</translation>
    </message>
    <message>
        <source>「%1」：%2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>tw::RunningControl</name>
    <message>
        <source>無法讀取排程檔案 %1，未做任何變更。</source>
        <translation>Cannot read the job file %1; nothing was changed.</translation>
    </message>
</context>
<context>
    <name>tw::Scheduler</name>
    <message>
        <source>無法執行應用程式：</source>
        <translation>Cannot run the application: </translation>
    </message>
</context>
<context>
    <name>tw::SchedulerBus</name>
    <message>
        <source>來源類型錯誤：「%1」，應為 radio、music、app 或 note。</source>
        <translation>Wrong source kind: &quot;%1&quot;; it should be radio, music, app or note.</translation>
    </message>
</context>
<context>
    <name>tw::Settings</name>
    <message>
        <source>它不是一般的檔案（而是具名管道、裝置或資料夾）</source>
        <translation>It is not a regular file (but a named pipe, a device or a folder)</translation>
    </message>
    <message>
        <source>沒有讀取這個檔案的權限</source>
        <translation>No permission to read this file</translation>
    </message>
    <message>
        <source>檔案太大，超過 16 MB 的上限</source>
        <translation>The file is too large (over the 16 MB limit)</translation>
    </message>
    <message>
        <source>讀取檔案時發生錯誤</source>
        <translation>An error occurred while reading the file</translation>
    </message>
    <message>
        <source>無法讀取設定檔 Setting.ini：
%1

%2。

程式會以預設的設定執行；在這個檔案能夠讀取之前，設定的變更不會儲存。</source>
        <translation>Could not read the settings file Setting.ini:
%1

%2.

The program runs with the default settings; changes to the settings are not saved until this file can be read.</translation>
    </message>
</context>
<context>
    <name>tw::StationRow</name>
    <message>
        <source>收聽人數：</source>
        <translation>Listeners: </translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>tw::WakeAlarm</name>
    <message>
        <source>無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，輔助程式 %1 也沒有。以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。</source>
        <translation>Cannot wake the computer from sleep to run jobs: this program lacks the CAP_WAKE_ALARM permission, and so does the helper %1. Run &quot;setcap cap_wake_alarm+ep %1&quot; as the administrator, or run this program with the CAP_WAKE_ALARM permission, to turn it on.</translation>
    </message>
    <message>
        <source>無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，也找不到輔助程式 %1。以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。</source>
        <translation>Cannot wake the computer from sleep to run jobs: this program lacks the CAP_WAKE_ALARM permission, and the helper %1 cannot be found. Run &quot;setcap cap_wake_alarm+ep %1&quot; as the administrator, or run this program with the CAP_WAKE_ALARM permission, to turn it on.</translation>
    </message>
</context>
<context>
    <name>tw::frmNotes</name>
    <message>
        <source>記事提醒</source>
        <translation>Reminder note</translation>
    </message>
</context>
<context>
    <name>tw::frmNotesEdit</name>
    <message>
        <source>撰寫時請勿超過 8 行，每行限制字數為 21 字</source>
        <translation>At most 8 lines of 21 characters each</translation>
    </message>
    <message>
        <source>關 閉</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>確 定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tw::frmRadioList</name>
    <message>
        <source>電台名稱</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>壓縮頻率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>新 增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>關 閉</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>搜 尋</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>電台目錄</source>
        <translation>Station directory</translation>
    </message>
    <message>
        <source>依音樂類型搜尋</source>
        <translation>Search by genre</translation>
    </message>
    <message>
        <source>音樂類型</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>依名稱搜尋</source>
        <translation>Search by name</translation>
    </message>
    <message>
        <source>搜尋名稱</source>
        <translation>Name to search</translation>
    </message>
    <message>
        <source>電台清單</source>
        <translation>Station list</translation>
    </message>
</context>
<context>
    <name>tw::main</name>
    <message>
        <source>執行中的 Tidewarden 沒有回應。</source>
        <translation>The running Tidewarden does not answer.</translation>
    </message>
    <message>
        <source>無法建立或寫入程式資料夾：
%1

程式會繼續執行，但設定與工作清單的變更將無法儲存。</source>
        <translation>Cannot create or write the program folder:
%1

The program goes on running, but changes to the settings and the job list cannot be saved.</translation>
    </message>
</context>
</TS>
