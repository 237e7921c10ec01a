' Counts the characters of a list by their first letter, with a class for the tally.
Option Explicit

Class Tally
    Private counts_
    Public Title

    Private Sub Class_Initialize()
        Set counts_ = CreateObject("Scripting.Dictionary")
        counts_.CompareMode = vbTextCompare
        Title = "tally"
    End Sub

    Private Sub Class_Terminate()
        counts_.RemoveAll
    End Sub

    Public Sub Count(ByVal word)
        Dim key : key = Left(word, 1)
        If counts_.Exists(key) Then counts_(key) = counts_(key) + 1 Else counts_.Add key, 1
    End Sub

    Public Default Property Get Item(key)
        Item = counts_.Item(key)
    End Property

    Public Property Get Keys()
        Keys = counts_.Keys
    End Property

    Public Property Let Heading(text)
        Title = UCase(text)
    End Property

    Public Function Report()
        Dim k, s
        For Each k In counts_
            s = s & k & "=" & counts_(k) & " "
        Next
        Report = Me.Title & ": " & Trim(s)
    End Function
End Class

Sub Main()
    Dim t, w, started
    started = #2024/01/31 9:00#
    Set t = New Tally
    t.Heading = "letters"
    For Each w In Split("alpha beta Apple gamma Banana", " ")
        t.Count w
    Next
    MsgBox t.Report & " " & t("a") & " " & UBound(t.Keys)
    MsgBox DateAdd("m", 1, started) & " " & DateDiff("d", started, Now) & " " & FormatNumber(1234.5, 2)
    Set t = Nothing
End Sub
