@ECHO OFF
REM An example batch file of the sample distribution.
TYPE ..\HELLO.TXT
