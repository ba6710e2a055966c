function version = velmora_idl_version(device)
  %VELMORA_IDL_VERSION  IDL version of the interface of a Tango device.
  %   VERSION = VELMORA_IDL_VERSION(DEV) gives the version of the CORBA interface the device speaks.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     v = velmora_idl_version('sys/tg_test/1')
  %
  %   See also VELMORA_INFO, VELMORA_LAST_ERROR.
  version = gateway(describe(device), 36, device);
end
