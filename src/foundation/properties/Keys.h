#pragma once

#include "foundation/com/Bstr.h"

/// The names of metadata values.
namespace kvds::Key {

/// What the keys of values that come from an object's content begin with.
inline constexpr std::wstring_view MetaDataPrefix = L"KVDS.MetaData.";

inline constexpr BstrLiteral Album = L"KVDS.MetaData.Album";
inline constexpr BstrLiteral AspectRatio = L"KVDS.MetaData.AspectRatio";
inline constexpr BstrLiteral BitRate = L"KVDS.MetaData.BitRate";
inline constexpr BstrLiteral Brightness = L"KVDS.MetaData.Brightness";
inline constexpr BstrLiteral BusinessAddress = L"KVDS.MetaData.BusinessAddress";
inline constexpr BstrLiteral BusinessFax = L"KVDS.MetaData.BusinessFax";
inline constexpr BstrLiteral BusinessPhone = L"KVDS.MetaData.BusinessPhone";
inline constexpr BstrLiteral CameraManufacturer = L"KVDS.MetaData.CameraManufacturer";
inline constexpr BstrLiteral CameraModel = L"KVDS.MetaData.CameraModel";
inline constexpr BstrLiteral CarPhone = L"KVDS.MetaData.CarPhone";
inline constexpr BstrLiteral ColorDepth = L"KVDS.MetaData.ColorDepth";
inline constexpr BstrLiteral Comment = L"KVDS.MetaData.Comment";
inline constexpr BstrLiteral Completed = L"KVDS.MetaData.Completed";
inline constexpr BstrLiteral Composer = L"KVDS.MetaData.Composer";
inline constexpr BstrLiteral ContainerFormat = L"KVDS.MetaData.ContainerFormat";
inline constexpr BstrLiteral CreationTime = L"KVDS.MetaData.CreationTime";
inline constexpr BstrLiteral Creator = L"KVDS.MetaData.Creator";
inline constexpr BstrLiteral Director = L"KVDS.MetaData.Director";
inline constexpr BstrLiteral DueDate = L"KVDS.MetaData.DueDate";
inline constexpr BstrLiteral Duration = L"KVDS.MetaData.Duration";
inline constexpr BstrLiteral EmailAddresses = L"KVDS.MetaData.EmailAddresses";
inline constexpr BstrLiteral ExposureBias = L"KVDS.MetaData.ExposureBias";
inline constexpr BstrLiteral ExposureTime = L"KVDS.MetaData.ExposureTime";
inline constexpr BstrLiteral FileExtension = L"KVDS.MetaData.FileExtension";
inline constexpr BstrLiteral FileName = L"KVDS.MetaData.FileName";
inline constexpr BstrLiteral FlashUsed = L"KVDS.MetaData.FlashUsed";
inline constexpr BstrLiteral FocalLength = L"KVDS.MetaData.FocalLength";
inline constexpr BstrLiteral FrameRate = L"KVDS.MetaData.FrameRate";
inline constexpr BstrLiteral Genre = L"KVDS.MetaData.Genre";
inline constexpr BstrLiteral GivenName = L"KVDS.MetaData.GivenName";
inline constexpr BstrLiteral HomeAddress = L"KVDS.MetaData.HomeAddress";
inline constexpr BstrLiteral HomePage = L"KVDS.MetaData.HomePage";
inline constexpr BstrLiteral HomePhone = L"KVDS.MetaData.HomePhone";
inline constexpr BstrLiteral ISO12232Speed = L"KVDS.MetaData.ISO12232Speed";
inline constexpr BstrLiteral Interlaced = L"KVDS.MetaData.Interlaced";
inline constexpr BstrLiteral IsDirectory = L"KVDS.MetaData.IsDirectory";
inline constexpr BstrLiteral JobTitle = L"KVDS.MetaData.JobTitle";
inline constexpr BstrLiteral KevaDigitalAudioProfile = L"KVDS.MetaData.KevaDigitalAudioProfile";
inline constexpr BstrLiteral Keywords = L"KVDS.MetaData.Keywords";
inline constexpr BstrLiteral LensAperture = L"KVDS.MetaData.LensAperture";
inline constexpr BstrLiteral LightSource = L"KVDS.MetaData.LightSource";
inline constexpr BstrLiteral MaxBitRate = L"KVDS.MetaData.MaxBitRate";
inline constexpr BstrLiteral MiddleName = L"KVDS.MetaData.MiddleName";
inline constexpr BstrLiteral MimeType = L"KVDS.MetaData.MimeType";
inline constexpr BstrLiteral MinBitRate = L"KVDS.MetaData.MinBitRate";
inline constexpr BstrLiteral MobilePhone = L"KVDS.MetaData.MobilePhone";
inline constexpr BstrLiteral ModificationTime = L"KVDS.MetaData.ModificationTime";
inline constexpr BstrLiteral Name = L"KVDS.MetaData.Name";
inline constexpr BstrLiteral NumberOfAudioStreams = L"KVDS.MetaData.NumberOfAudioStreams";
inline constexpr BstrLiteral NumberOfChannels = L"KVDS.MetaData.NumberOfChannels";
inline constexpr BstrLiteral NumberOfImageStreams = L"KVDS.MetaData.NumberOfImageStreams";
inline constexpr BstrLiteral NumberOfTracks = L"KVDS.MetaData.NumberOfTracks";
inline constexpr BstrLiteral NumberOfVideoStreams = L"KVDS.MetaData.NumberOfVideoStreams";
inline constexpr BstrLiteral OriginalStreamNumber = L"KVDS.MetaData.OriginalStreamNumber";
inline constexpr BstrLiteral OriginalURI = L"KVDS.MetaData.OriginalURI";
inline constexpr BstrLiteral OtherAddress = L"KVDS.MetaData.OtherAddress";
inline constexpr BstrLiteral ParentFolderName = L"KVDS.MetaData.ParentFolderName";
inline constexpr BstrLiteral ParentURI = L"KVDS.MetaData.ParentURI";
inline constexpr BstrLiteral PictureOrientation = L"KVDS.MetaData.PictureOrientation";
inline constexpr BstrLiteral ProductionYear = L"KVDS.MetaData.ProductionYear";
inline constexpr BstrLiteral Recipients = L"KVDS.MetaData.Recipients";
inline constexpr BstrLiteral Resolution = L"KVDS.MetaData.Resolution";
inline constexpr BstrLiteral SampleSize = L"KVDS.MetaData.SampleSize";
inline constexpr BstrLiteral SamplingRate = L"KVDS.MetaData.SamplingRate";
inline constexpr BstrLiteral Sender = L"KVDS.MetaData.Sender";
inline constexpr BstrLiteral ShutterSpeed = L"KVDS.MetaData.ShutterSpeed";
inline constexpr BstrLiteral SourceURIRelative = L"KVDS.MetaData.SourceURIRelative";
inline constexpr BstrLiteral StartDate = L"KVDS.MetaData.StartDate";
inline constexpr BstrLiteral StreamFormat = L"KVDS.MetaData.StreamFormat";
inline constexpr BstrLiteral StreamNumber = L"KVDS.MetaData.StreamNumber";
inline constexpr BstrLiteral StreamType = L"KVDS.MetaData.StreamType";
inline constexpr BstrLiteral Subject = L"KVDS.MetaData.Subject";
inline constexpr BstrLiteral Summary = L"KVDS.MetaData.Summary";
inline constexpr BstrLiteral Surname = L"KVDS.MetaData.Surname";
inline constexpr BstrLiteral Title = L"KVDS.MetaData.Title";
inline constexpr BstrLiteral TitleOrFileName = L"KVDS.MetaData.TitleOrFileName";
inline constexpr BstrLiteral TrackNumber = L"KVDS.MetaData.TrackNumber";
inline constexpr BstrLiteral UPnPMediaClass = L"KVDS.MetaData.UPnPMediaClass";

// What the library keeps about an object.
inline constexpr BstrLiteral AccessTime = L"KVDS.UserData.AccessTime";
inline constexpr BstrLiteral FirstIndexedTime = L"KVDS.UserData.FirstIndexedTime";
inline constexpr BstrLiteral LastIndexedTime = L"KVDS.UserData.LastIndexedTime";

}  // namespace kvds::Key
